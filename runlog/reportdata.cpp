#include "reportdata.h"

#include "failure.h"
#include "quantity.h"
#include "reduction.h"
#include "runlog.h"
#include "units.h"

#include <sys/stat.h>

#include <ctime>

namespace {

std::string date(std::time_t time)
{
    std::tm local{};
    char text[32];
    if (!localtime_r(&time, &local) || std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local) == 0)
        return "unknown";
    return text;
}

std::string modified(const std::string &path)
{
    struct stat status {
    };
    return stat(path.c_str(), &status) == 0 ? date(status.st_mtime) : "unknown";
}

// Each pressure stage with its pressure in the log's unit and the yields and
// AETs its readings span, and a note on how stages are told apart.
ReportData::Table stagesTable(const runlog::Reduction &reduction, const runlog::Reader &log,
                              units::TemperatureUnit unit)
{
    const std::string symbol(units::symbol(unit));
    ReportData::Table table{"Pressure stages",
                            "A stage starts where the pressure moves from the stage's mean by more than a factor of "
                                + quantity::roundTrip(tbp::ThinnedCurve::stageRatio) + " and stays there over "
                                + quantity::roundTrip(tbp::ThinnedCurve::stageMinimumYield)
                                + " % of the charge; its pressure is the mean of its readings.",
                            {{"Stage", true},
                             {"Pressure", true},
                             {"Readings", true},
                             {"Yield from (%)", true},
                             {"to (%)", true},
                             {"AET from (" + symbol + ")", true},
                             {"to (" + symbol + ")", true}},
                            {}};
    const std::vector<tbp::ThinnedCurve::Stage> stages = reduction.chart().stages();
    for (std::size_t i = 0; i < stages.size(); ++i) {
        const tbp::ThinnedCurve::Stage &stage = stages[i];
        // The curve of a stage after the first starts where the one before
        // ended; its own readings start at its second point.
        const tbp::Point &first = stage.curve[i > 0 && stage.curve.size() > 1 ? 1 : 0];
        const tbp::Point &last = stage.curve.back();
        table.rows.push_back(
            {std::to_string(i + 1),
             quantity::significant(stage.pressure, 3) + " " + std::string(units::symbol(log.pressureUnit())),
             std::to_string(stage.readings), quantity::fixed(first.yield, 1), quantity::fixed(last.yield, 1),
             quantity::fixed(units::fromCelsius(first.aet, unit), 1),
             quantity::fixed(units::fromCelsius(last.aet, unit), 1)});
    }
    return table;
}

ReportData::Table pointsTable(const tbp::Curve &curve, units::TemperatureUnit unit)
{
    ReportData::Table table{"AET every 5 % of yield",
                            {},
                            {{"Yield (%)", true}, {"AET (" + std::string(units::symbol(unit)) + ")", true}},
                            {}};
    for (const tbp::Point &p : curve.points())
        table.rows.push_back({quantity::fixed(p.yield, 0), quantity::fixed(units::fromCelsius(p.aet, unit), 1)});
    if (table.rows.empty()) {
        table.note = "None: the run did not reach 5 % of yield.";
        table.columns.clear();
    }
    return table;
}

ReportData::Table cutsTable(const tbp::Curve &curve, units::TemperatureUnit unit)
{
    const std::string symbol(units::symbol(unit));
    ReportData::Table table{"Cuts",
                            "The yield at which the curve reaches each cut, and the fraction from the cut before.",
                            {{"Cut (" + symbol + ")", true},
                             {"Fraction (" + symbol + ")", true},
                             {"Yield at the cut (%)", true},
                             {"Fraction (%)", true}},
                            {}};
    std::string before;
    for (const tbp::Cut &cut : curve.cuts()) {
        const std::string aet = quantity::fixed(units::fromCelsius(cut.aet, unit), 1);
        table.rows.push_back({aet, before.empty() ? "up to " + aet : before + "–" + aet,
                              cut.yield                   ? quantity::fixed(*cut.yield, 1)
                                  : cut.belowFirstReading ? "below the first reading"
                                                          : "not reached",
                              cut.fraction ? quantity::fixed(*cut.fraction, 1) : "–"});
        before = aet;
    }
    return table;
}

ReportData::Table fallingTable(std::size_t count, const std::vector<FallingReading> &first, units::TemperatureUnit unit)
{
    const std::string symbol(units::symbol(unit));
    ReportData::Table table{"Readings whose AET falls", {}, {}, {}};
    if (count == 0) {
        table.note = "None: the AET rose or held from each reading to the next.";
        return table;
    }
    table.note = std::to_string(count) + (count == 1 ? " reading falls" : " readings fall")
        + " below the highest AET before; the curve keeps that highest AET over them.";
    if (count > first.size())
        table.note += " The first " + std::to_string(first.size()) + ":";
    table.columns = {{"Line", true}, {"AET (" + symbol + ")", true}, {"Highest before (" + symbol + ")", true}};
    for (const FallingReading &reading : first) {
        const double aet = units::fromCelsius(reading.aet, unit);
        const double highest = units::fromCelsius(reading.highest, unit);
        const int decimals = quantity::decimalsApart(aet, highest);
        table.rows.push_back(
            {std::to_string(reading.line), quantity::fixed(aet, decimals), quantity::fixed(highest, decimals)});
    }
    return table;
}

} // namespace

ReportData reportData(const runlog::Reduction &reduction, const runlog::Reader &log, units::TemperatureUnit unit,
                      const std::vector<FallingReading> &firstFalling)
{
    ReportData data;
    const std::string &path = log.csv().name();
    data.file = logTitle(log);
    data.title = "Distillation run: " + data.file;
    const tbp::Curve &curve = reduction.curve();
    const profiles::Method &method = reduction.method();
    const std::optional<distillate::Amount> charge = log.charge();
    const std::optional<tbp::Point> last = curve.last();
    data.facts = {
        {"Log file", path == "-" ? data.file : path},
        {"Log modified", modified(path)},
        {"Report written", date(std::time(nullptr))},
        {"Charge",
         charge ? quantity::roundTrip(charge->value) + " " + std::string(charge->unit.symbol)
                : "not given: the distillate column is in % of the charge"},
        {"Yields",
         log.basis() ? "% of the charge by " + std::string(distillate::name(*log.basis()))
                     : "% of the charge (the log does not say by mass or by volume)"},
        {"Profile", std::string(profiles::name(method.profile))},
        {"K correction", kCorrection(method)},
        {"Readings", std::to_string(curve.readings())},
        {"Distilled", last ? quantity::fixed(last->yield, 1) + " %" : "nothing"},
        {"Highest AET", last ? quantity::text({units::fromCelsius(last->aet, unit), unit}, 1) : "none"},
    };
    data.stages = stagesTable(reduction, log, unit);
    data.chart = chartData(reduction, log, unit);
    data.points = pointsTable(curve, unit);
    data.cuts = cutsTable(curve, unit);
    data.falling = fallingTable(reduction.falling(), firstFalling, unit);
    return data;
}

LogReport reportOfLog(runlog::Reader &log, const profiles::Method &method, const std::vector<double> &cuts,
                      units::TemperatureUnit unit)
{
    runlog::Reduction reduction(method, cuts, true);
    LogWriter nowhere(nullptr, log.csv().dialect());
    std::vector<FallingReading> falling;
    reduceAll(log, reduction,
              {nowhere, unit, quantity::temperatureDecimals(),
               [&falling](long line, double aet, double highest) {
                   falling.push_back({line, aet, highest});
               },
               reportedFalling});
    if (reduction.curve().readings() == 0)
        throw Failure(Failure::data, log.csv().name() + ": no readings: there is nothing to report");
    return {reportData(reduction, log, unit, falling), reduction.falling()};
}

void drawReport(const ReportData &data, Paper paper, AtomicFile &file)
{
    std::string error;
    if (!reinterpret_cast<decltype(&aetWriteReport)>(drawingFunction("aetWriteReport"))(&data, paper, file.file(),
                                                                                        &error))
        throw Failure(Failure::data, quantity::printable(file.path()) + ": cannot be written: " + error);
}
