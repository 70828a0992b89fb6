#include "reducecommand.h"

#include "atomicfile.h"
#include "failure.h"
#include "fallingwarnings.h"
#include "logoptions.h"
#include "methodoptions.h"
#include "plot.h"
#include "quantity.h"
#include "reduction.h"
#include "runlog.h"
#include "tbpcurve.h"
#include "valuelist.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <iostream>
#include <memory>

namespace {

constexpr const char *footer = R"help(Columns: the vapour temperature is the column whose header has "temp" in it, or
names a temperature unit ("T [°C]"), preferring one that says vapour, vapor, head
or overhead; the pressure the one with "press" or "vacuum", or a pressure unit;
the cumulative distillate the one with "yield", "distil", "recover" or "cum". A
column of the pot, the liquid, a bath or a jacket, a setpoint or a time is never
taken. Where none or several could be meant, aet stops and asks for --temp-col,
--pressure-col or --yield-col (a name or a number from 1).
Units come from the header in brackets or parentheses anywhere in it
("Temperature [°F]", "Pressure (kPa)", "Distillate [mL]"), else from --temp-unit
and --pressure-unit, else °C and Torr. The distillate is in % of the charge
("wt%" or "vol%" in the header say by mass or by volume), or an amount with
--charge.

The file: commas, semicolons (then with decimal commas, as most of Europe saves
CSV) or tabs between fields, found from the header line (--delimiter forces
one); LF, CRLF or CR line ends; quoted fields; a byte-order mark. The log with
its AET column keeps all of these, and an AET column the log has already is
rewritten in place.

Where the results go: with -o FILE the log goes to FILE and the summary to
standard output; without it the log goes to standard output, unless the summary
is asked for (--summary-only, --json, --csv). Warnings and errors go to standard
error, one line each.

The curve: a reading whose AET falls below an earlier one (a change of pressure
stage, a glitch) keeps its own AET in the AET column, is named in a warning, and
the curve carries the highest AET reached before it on (running maximum). The
curve is linear in yield between readings. The summary gives the AET every 5 %
of yield (and at --points) from the first reading on, and the yield at each cut;
a cut below the first reading's AET has no yield: what came over before the
first reading is not in the log.

Examples:
  aet reduce run.csv -o run-aet.csv         log with an AET column, summary printed
  aet reduce run.csv --json                 the summary as JSON
  aet reduce run.csv --points 2,98 --csv    the summary as CSV, with two more yields
  aet reduce run.csv --charge 500mL -o out.csv --plot tbp.png
                                            amounts in mL of a 500 mL charge; a plot

Exit status: 0 done, 1 bad data (with file, line and column), 2 bad usage.)help";

struct Summary {
    const tbp::Curve &curve;
    std::vector<units::Temperature> cuts; // as given, from the lowest up, as the curve's
    std::string file;
    units::TemperatureUnit unit;
    std::optional<distillate::Basis> basis;
    profiles::Method method;
    std::size_t falling;
    const runlog::Reader &log; // which columns it read

    double aet(double celsius) const { return units::fromCelsius(celsius, unit); }
};

struct ReduceCommand {
    MethodOptions options;
    std::string input;
    std::string output;
    std::string plot;
    std::string plotSize;
    LogOptions log;
    std::string cuts;
    std::string points;
    std::string to;
    int digits = quantity::temperatureDecimals();
    bool json = false;
    bool csv = false;
    bool summaryOnly = false;

    void run() const;
};

nlohmann::ordered_json orNull(std::optional<double> value)
{
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json();
}

void printJson(const Summary &s)
{
    using nlohmann::ordered_json;
    ordered_json points = ordered_json::array();
    for (const tbp::SummaryPoint &p : s.curve.summaryPoints())
        points.push_back({{"yield", p.yield}, {"aet", p.aet ? ordered_json(s.aet(*p.aet)) : ordered_json()}});
    ordered_json cuts = ordered_json::array();
    const std::vector<tbp::Cut> curveCuts = s.curve.cuts();
    for (std::size_t i = 0; i < curveCuts.size(); ++i) {
        const tbp::Cut &c = curveCuts[i];
        cuts.push_back({{"aet", quantity::valueIn(s.cuts[i], s.unit)},
                        {"yield", orNull(c.yield)},
                        {"fraction", orNull(c.fraction)},
                        {"below_first_reading", c.belowFirstReading}});
    }
    const auto last = s.curve.last();
    const ordered_json out{
        {"file", s.file},
        {"readings", s.curve.readings()},
        {"unit", units::symbol(s.unit)},
        {"basis", s.basis ? ordered_json(distillate::name(*s.basis)) : ordered_json()},
        {"profile", profiles::name(s.method.profile)},
        {"k", orNull(s.method.watsonK)},
        {"sg", orNull(s.method.specificGravity)},
        {"final_yield", last ? ordered_json(last->yield) : ordered_json()},
        {"highest_aet", last ? ordered_json(s.aet(last->aet)) : ordered_json()},
        {"falling_readings", s.falling},
        {"columns",
         {{"temperature", s.log.columnName(runlog::Role::temperature)},
          {"pressure", s.log.columnName(runlog::Role::pressure)},
          {"yield", s.log.columnName(runlog::Role::yield)}}},
        {"points", points},
        {"cuts", cuts},
    };
    // A file's name is bytes, which need not be UTF-8.
    std::cout << out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

// Why a yield asked for has no AET.
const char *missedNote(const tbp::SummaryPoint &p)
{
    return p.belowFirstReading ? "below the first reading" : "not reached";
}

// One table for machines: a row a point, then a row a cut, at full precision.
void printCsv(const Summary &s)
{
    const auto number = [](std::optional<double> value) { return value ? quantity::roundTrip(*value) : ""; };
    std::cout << "Kind,Yield [%],AET [" << units::symbol(s.unit) << "],Fraction [%],Note\n";
    for (const tbp::SummaryPoint &p : s.curve.summaryPoints())
        std::cout << "point," << quantity::roundTrip(p.yield) << ','
                  << (p.aet ? quantity::roundTrip(s.aet(*p.aet)) + ",," : ",," + std::string(missedNote(p))) << '\n';
    const std::vector<tbp::Cut> cuts = s.curve.cuts();
    for (std::size_t i = 0; i < cuts.size(); ++i) {
        const tbp::Cut &c = cuts[i];
        const char *note = c.belowFirstReading ? "below the first reading" : c.yield ? "" : "not reached";
        std::cout << "cut," << number(c.yield) << ',' << quantity::roundTrip(quantity::valueIn(s.cuts[i], s.unit))
                  << ',' << number(c.fraction) << ',' << note << '\n';
    }
}

// Right-aligned in width characters.
std::string padded(const std::string &text, std::size_t width)
{
    const std::size_t shown = quantity::characters(text);
    return std::string(width > shown ? width - shown : 0, ' ') + text;
}

void printText(const Summary &s)
{
    const auto last = s.curve.last();
    const std::string basis = s.basis ? " by " + std::string(distillate::name(*s.basis)) : "";
    const int d = quantity::temperatureDecimals();
    const auto temperature = [&](double value) { return quantity::text({value, s.unit}, d); };
    const auto percent = [](std::optional<double> value) { return value ? quantity::fixed(*value, 1) + " %" : "-"; };
    std::cout << quantity::printable(s.file) << ": " << s.curve.readings()
              << (s.curve.readings() == 1 ? " reading" : " readings");
    if (last)
        std::cout << ", " << quantity::fixed(last->yield, 1) << " %" << basis << " distilled, AET up to "
                  << temperature(s.aet(last->aet));
    std::cout << " (profile " << profiles::name(s.method.profile) << ")\n";
    std::cout << "columns read: vapour temperature " << quantity::quoted(s.log.columnName(runlog::Role::temperature))
              << ", pressure " << quantity::quoted(s.log.columnName(runlog::Role::pressure)) << ", distillate "
              << quantity::quoted(s.log.columnName(runlog::Role::yield)) << '\n';
    if (s.falling > 0)
        std::cout << s.falling << (s.falling == 1 ? " reading falls" : " readings fall")
                  << " below an earlier AET: the curve keeps the running maximum\n";
    std::cout << '\n' << padded("Yield", 7) << padded("AET", 12) << '\n';
    for (const tbp::SummaryPoint &p : s.curve.summaryPoints())
        std::cout << padded(quantity::significant(p.yield, 6) + " %", 7)
                  << (p.aet ? padded(temperature(s.aet(*p.aet)), 12) : "  " + std::string(missedNote(p))) << '\n';
    std::cout << '\n' << padded("Cut", 10) << padded("Yield", 25) << padded("Fraction", 10) << '\n';
    const std::vector<tbp::Cut> cuts = s.curve.cuts();
    for (std::size_t i = 0; i < cuts.size(); ++i) {
        const tbp::Cut &c = cuts[i];
        const std::string yield = c.belowFirstReading ? "below the first reading"
            : c.yield                                 ? percent(c.yield)
                                                      : "not reached";
        std::cout << padded(temperature(quantity::valueIn(s.cuts[i], s.unit)), 10) << padded(yield, 25)
                  << padded(percent(c.fraction), 10) << '\n';
    }
}

void ReduceCommand::run() const
{
    const profiles::Method method = options.method();
    const runlog::Options logOptions = this->log.options(options);
    const PlotFormat format = plot.empty() ? PlotFormat::png : plotFormat(plot);
    const std::vector<double> yields = valuelist::yields(points, "--points");
    const PlotSize size = plotSize.empty() ? PlotSize{} : ::plotSize(plotSize, format);
    if (plot.empty() && !plotSize.empty())
        throw Failure(Failure::usage, "--plot-size needs --plot");
    if (summaryOnly && !output.empty())
        throw Failure(Failure::usage, "-o and --summary-only exclude each other: -o writes the log");
    // The log goes to a file with -o, else to standard output unless the
    // summary is asked for, which goes there whenever it is printed.
    const bool logToFile = !output.empty() && !isStandardOutput(output);
    const bool summaryAlone = summaryOnly || json || csv;
    const bool printSummary = logToFile || summaryAlone;
    checkOutputs({{"-o", logToFile ? output : ""},
                  {"the log", logToFile || summaryAlone ? "" : "-"},
                  {"the summary", printSummary ? "-" : ""},
                  {"--plot", plot}},
                 {input});

    const runlog::InputFile in = runlog::openInput(input);
    runlog::Reader log(in.get(), quantity::printable(input), logOptions);
    const units::TemperatureUnit unit = to.empty() ? log.temperatureUnit() : quantity::temperatureUnitNamed(to);
    const std::vector<units::Temperature> cutPoints = valuelist::fromLowest(valuelist::cutPoints(cuts, unit));

    std::optional<AtomicFile> outFile;
    if (logToFile)
        outFile.emplace(output);
    std::optional<AtomicFile> plotFile;
    if (!plot.empty())
        plotFile.emplace(plot);
    runlog::Reduction reduction(method, valuelist::celsius(cutPoints), plotFile.has_value(), yields);
    std::FILE *const logFile = outFile ? outFile->file() : summaryAlone ? nullptr : stdout;
    LogWriter writer = aetColumnWriter(logFile, log);
    const FallingWarnings warnings(
        log.csv().name(), unit, [](const std::string &warning) { std::cerr << "aet: warning: " << warning << '\n'; });
    const long lastFalling = reduceAll(
        log, reduction,
        {writer, unit, digits,
         [&warnings](long line, double aet, double highest) { warnings.name(line, aet, highest); },
         FallingWarnings::named});
    warnings.finish(reduction.falling(), lastFalling);
    if (reduction.curve().readings() == 0)
        throw Failure(Failure::data, log.csv().name() + ": no readings: the log has its header and nothing below it");

    if (plotFile) {
        drawPlot(chartData(reduction, log, unit), format, size, *plotFile);
        plotFile->commit();
    }
    if (outFile)
        outFile->commit();
    if (!printSummary)
        return;
    const Summary summary{reduction.curve(), cutPoints, input, unit, log.basis(), method, reduction.falling(), log};
    json ? printJson(summary) : csv ? printCsv(summary) : printText(summary);
}

} // namespace

void addReduceCommand(CLI::App &app)
{
    auto command = std::make_shared<ReduceCommand>();
    CLI::App *sub = app.add_subcommand("reduce", "The true-boiling-point curve of a distillation run from its log");
    sub->footer(footer);
    sub->add_option("RUNLOG", command->input, "The run's log: CSV with a header row, one reading a row")->required();
    sub->add_option("-o,--output", command->output, "Write the log with an AET column to FILE (replaced whole)")
        ->option_text("FILE");
    sub->add_flag("--summary-only", command->summaryOnly, "Print the summary alone, no log");
    auto *csv = sub->add_flag("--csv", command->csv, "Print the summary as CSV (not with --json)")->option_text(" ");
    sub->add_flag("--json", command->json, "Print the summary as JSON (not with --csv)")
        ->excludes(csv)
        ->option_text(" ");
    sub->add_option("--points", command->points, "Yields (%) to give the AET at besides every 5 %, comma-separated")
        ->option_text("LIST");
    sub->add_option("--plot", command->plot, "Draw the curve into FILE: .svg, .png or .pdf")->option_text("FILE");
    sub->add_option("--plot-size", command->plotSize,
                    "The plot's size: WxH in pixels (points for a PDF), or a4 or letter (PDF, landscape); "
                    "default 900x600")
        ->option_text("SIZE");
    command->options.addTo(*sub);
    command->log.addTo(*sub, runlog::Role::temperature, true);
    sub->add_option("--cuts", command->cuts, cutsHelp)->option_text("LIST");
    sub->add_option("--to", command->to, "Unit of the AETs written: C, F, K or R (default: that of the log)")
        ->option_text("UNIT");
    sub->add_option("--digits", command->digits, "Decimals of the AET column (default: 1)")
        ->check(CLI::Range(0, 17))
        ->option_text("N");
    sub->callback([command] { command->run(); });
}
