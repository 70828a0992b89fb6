#include "reducecommand.h"

#include "atomicfile.h"
#include "failure.h"
#include "methodoptions.h"
#include "plot.h"
#include "quantity.h"
#include "runlog.h"
#include "tbpcurve.h"
#include "valuelist.h"
#include "worker.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>

namespace {

// Apart by this many bytes, what two threads write at once stays off each
// other's cache lines.
constexpr std::size_t cacheLine = 64;

constexpr const char *footer = R"help(Columns: the first header containing "temp" is the vapour temperature, "press" the
pressure, and "yield", "distill", "recover" or "cum" the cumulative distillate
(case-insensitive), unless --temp-col, --pressure-col or --yield-col name them.
Units come from the header in brackets or parentheses ("Temperature [°F]",
"Pressure (kPa)", "Distillate [mL]"), else from --temp-unit and --pressure-unit,
else °C and Torr. The distillate is in % of the charge ("wt%" or "vol%" in the
header say by mass or by volume), or an amount with --charge.

Where the results go: with -o FILE the log goes to FILE and the summary to
standard output; without it the log goes to standard output and the summary is
left out; --summary-only prints the summary alone. Warnings and errors go to
standard error, one line each.

The curve: a reading whose AET falls below an earlier one (a change of pressure
stage, a glitch) keeps its own AET in the AET column, is named in a warning, and
the curve carries the highest AET reached before it on (running maximum). The
curve is linear in yield between readings.

Examples:
  aet reduce run.csv -o run-aet.csv         log with an AET column, summary printed
  aet reduce run.csv --summary-only --json  the summary as JSON
  aet reduce run.csv --charge 500mL -o out.csv --plot tbp.png
                                            amounts in mL of a 500 mL charge; a plot

Exit status: 0 done, 1 bad data (with file, line and column), 2 bad usage.)help";

struct Summary {
    const tbp::Curve &curve;
    std::string file;
    units::TemperatureUnit unit;
    std::optional<distillate::Basis> basis;
    profiles::Method method;
    std::size_t falling;
};

struct ReduceCommand {
    MethodOptions options;
    std::string input;
    std::string output;
    std::string plot;
    std::string charge;
    std::string cuts;
    std::string to;
    runlog::Options columns;
    int digits = quantity::temperatureDecimals();
    bool json = false;
    bool summaryOnly = false;

    void run() const;
};

std::optional<distillate::Amount> readCharge(const std::string &text)
{
    if (text.empty())
        return std::nullopt;
    const std::size_t end = std::min(text.find_first_not_of("0123456789."), text.size());
    double value = 0.0;
    const auto [stop, ec] = std::from_chars(text.data(), text.data() + end, value);
    const std::string_view unitName = std::string_view(text).substr(end);
    const auto unit = distillate::amountUnit(
        unitName.substr(std::min(unitName.find_first_not_of(' '), unitName.size())));
    if (ec != std::errc() || stop != text.data() + end || value <= 0.0 || !unit)
        throw Failure(Failure::usage,
                      "--charge \"" + text
                          + "\": give the charge as a positive amount with its unit, for example "
                            "500g, 1.5kg, 750mL or 1L");
    return distillate::Amount{value, *unit};
}

// A pressure for a legend: three significant digits, "0.5 mmHg".
std::string pressureLabel(double value, units::PressureUnit unit)
{
    return quantity::significant(value, 3) + " " + std::string(units::symbol(unit));
}

std::string fileName(const std::string &path)
{
    return std::filesystem::path(path).filename().string();
}

double inUnit(double celsius, units::TemperatureUnit unit)
{
    return units::fromCelsius(celsius, unit);
}

nlohmann::ordered_json orNull(std::optional<double> value)
{
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json();
}

void printJson(const Summary &s)
{
    using nlohmann::ordered_json;
    ordered_json points = ordered_json::array();
    for (const tbp::Point &p : s.curve.points())
        points.push_back({{"yield", p.yield}, {"aet", inUnit(p.aet, s.unit)}});
    ordered_json cuts = ordered_json::array();
    for (const tbp::Cut &c : s.curve.cuts())
        cuts.push_back({{"aet", inUnit(c.aet, s.unit)}, {"yield", orNull(c.yield)}, {"fraction", orNull(c.fraction)}});
    const auto last = s.curve.last();
    const ordered_json out{
        {"file", s.file},
        {"readings", s.curve.readings()},
        {"unit", units::symbol(s.unit)},
        {"basis", s.basis ? ordered_json(distillate::name(*s.basis)) : ordered_json()},
        {"profile", profiles::name(s.method.profile)},
        {"k", orNull(s.method.watsonK)},
        {"final_yield", last ? ordered_json(last->yield) : ordered_json()},
        {"highest_aet", last ? ordered_json(inUnit(last->aet, s.unit)) : ordered_json()},
        {"falling_readings", s.falling},
        {"points", points},
        {"cuts", cuts},
    };
    std::cout << out.dump(2) << '\n';
}

// Right-aligned in width characters; the degree sign is two bytes but one
// character.
std::string padded(const std::string &text, std::size_t width)
{
    const std::size_t shown = text.size() - std::count(text.begin(), text.end(), '\xC2');
    return std::string(width > shown ? width - shown : 0, ' ') + text;
}

void printText(const Summary &s)
{
    const auto last = s.curve.last();
    const std::string basis = s.basis ? " by " + std::string(distillate::name(*s.basis)) : "";
    const int d = quantity::temperatureDecimals();
    const auto temperature = [&](double celsius) { return quantity::text({inUnit(celsius, s.unit), s.unit}, d); };
    const auto percent = [](std::optional<double> value) { return value ? quantity::fixed(*value, 1) + " %" : "-"; };
    std::cout << s.file << ": " << s.curve.readings() << (s.curve.readings() == 1 ? " reading" : " readings");
    if (last)
        std::cout << ", " << quantity::fixed(last->yield, 1) << " %" << basis << " distilled, AET up to "
                  << temperature(last->aet);
    std::cout << " (profile " << profiles::name(s.method.profile) << ")\n";
    if (s.falling > 0)
        std::cout << s.falling << (s.falling == 1 ? " reading falls" : " readings fall")
                  << " below an earlier AET: the curve keeps the running maximum\n";
    std::cout << '\n' << padded("Yield", 7) << padded("AET", 12) << '\n';
    for (const tbp::Point &p : s.curve.points())
        std::cout << padded(quantity::fixed(p.yield, 0) + " %", 7) << padded(temperature(p.aet), 12) << '\n';
    std::cout << '\n' << padded("Cut", 10) << padded("Yield", 13) << padded("Fraction", 10) << '\n';
    for (const tbp::Cut &c : s.curve.cuts())
        std::cout << padded(temperature(c.aet), 10) << padded(c.yield ? percent(c.yield) : "not reached", 13)
                  << padded(percent(c.fraction), 10) << '\n';
}

// Warnings for readings whose AET falls, a few named one by one, the rest
// counted at the end, so that a noisy log does not bury the terminal.
class FallingWarnings
{
public:
    explicit FallingWarnings(const std::string &file)
        : file_(file)
    { }
    void add(long line, double aet, double highest, units::TemperatureUnit unit)
    {
        if (++count_ <= named) {
            std::cerr << "aet: warning: " << file_ << ": line " << line << ": AET "
                      << quantity::text({inUnit(aet, unit), unit}, 1) << " falls below the "
                      << quantity::text({inUnit(highest, unit), unit}, 1)
                      << " reached before; the curve keeps the running maximum\n";
        }
        lastLine_ = line;
    }
    void finish() const
    {
        if (count_ > named)
            std::cerr << "aet: warning: " << file_ << ": " << count_ - named
                      << " more readings fall below an earlier AET, the last on line " << lastLine_ << '\n';
    }
    std::size_t count() const { return count_; }

private:
    static constexpr std::size_t named = 10;
    std::string file_;
    std::size_t count_ = 0;
    long lastLine_ = 0;
};

// The log as read, an AET column added, written in large blocks.
class LogWriter
{
public:
    explicit LogWriter(std::FILE *file)
        : file_(file)
    {
        buffer_.reserve(2 * blockSize);
    }
    ~LogWriter() { flush(); }
    void header(std::string_view record, std::size_t missing, std::string_view name)
    {
        start(record, missing);
        buffer_ += name;
        end();
    }
    void row(std::string_view record, std::size_t missing, double aet, int digits)
    {
        start(record, missing);
        quantity::appendFixed(buffer_, aet, digits);
        end();
    }
    void raw(std::string_view text) { buffer_ += text; }
    void flush()
    {
        if (file_)
            std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
        buffer_.clear();
    }

private:
    void start(std::string_view record, std::size_t missing)
    {
        buffer_ += record;
        buffer_.append(missing, ',');
        buffer_ += ',';
    }
    void end()
    {
        buffer_ += '\n';
        if (buffer_.size() >= blockSize)
            flush();
    }

    static constexpr std::size_t blockSize = 1 << 16;
    std::FILE *file_;
    std::string buffer_;
};

std::size_t missingFields(const runlog::Reader &log)
{
    return log.headerSize() - std::min(log.headerSize(), log.csv().size());
}

// Where the readings go: the AET column, the curve, the chart.
struct Sinks {
    LogWriter &writer;
    tbp::Curve &curve;
    tbp::ThinnedCurve *thinned;
    units::TemperatureUnit unit;
    int digits;
};

// A reading read ahead of its arithmetic, with what the reader knew of it.
struct Row {
    runlog::Reading reading;
    long line;
    std::size_t missing;   // fields short of the header's
    std::size_t recordEnd; // in the group's copy of the records
};

// Readings in the order read, with a copy of their records, which the reader
// overwrites as it goes on. Each on cache lines of its own: one thread fills
// one while the other empties the other.
struct alignas(cacheLine) Group {
    std::vector<Row> rows;
    std::string records;
};

// Both cores at work: this thread reads the log (the larger part of the
// work) a group of readings at a time and hands each group over to the
// worker, which works out their AETs, adds them to the curve and writes
// them, in order, while the next group is read.
class Reduction
{
public:
    Reduction(runlog::Reader &log, const profiles::Method &method, const Sinks &to)
        : log_(log),
          method_(method),
          to_(to),
          warnings_(log.csv().name()),
          pressure_{0.0, log.pressureUnit()},
          correlation_(pressure_, method)
    {
        for (Group &group : groups_)
            group.rows.reserve(groupSize);
    }

    // Takes the reading the reader is on.
    void read()
    {
        Group &group = groups_[filling_];
        group.records += log_.csv().record();
        group.rows.push_back({log_.reading(), log_.csv().line(), missingFields(log_), group.records.size()});
        if (group.rows.size() == groupSize)
            handOver();
    }

    // Passes on the readings read so far and waits for all of them, throwing
    // what the worker threw; nothing more once a reading has failed. A short
    // log never starts the worker.
    void finish()
    {
        if (failed_)
            return;
        if (!handedOver_)
            return passOn(groups_[filling_]);
        handOver();
        waitForWorker();
    }

    const FallingWarnings &warnings() const { return warnings_; }

private:
    // Large enough that handing over costs nothing to speak of, small enough
    // that the memory used does not depend on the length of the log.
    static constexpr std::size_t groupSize = 4096;

    void handOver()
    {
        waitForWorker(); // the other group is free again
        Group &group = groups_[filling_];
        worker_.start([this, &group] { passOn(group); });
        handedOver_ = true;
        filling_ ^= 1;
    }

    void waitForWorker()
    {
        try {
            worker_.wait();
        } catch (...) {
            failed_ = true;
            throw;
        }
    }

    void passOn(Group &group)
    {
        std::size_t recordStart = 0;
        for (const Row &row : group.rows) {
            const double aet = aetOf(row.reading);
            add(row, aet);
            to_.writer.row(std::string_view(group.records).substr(recordStart, row.recordEnd - recordStart),
                           row.missing, inUnit(aet, to_.unit), to_.digits);
            recordStart = row.recordEnd;
        }
        group.rows.clear();
        group.records.clear();
    }

    // A gauge reads to a few digits, so the pressure mostly repeats from one
    // reading to the next, and with it the correlation's factor.
    double aetOf(const runlog::Reading &r)
    {
        if (r.pressure.value != pressure_.value) {
            pressure_ = r.pressure;
            correlation_ = profiles::AtPressure(pressure_, method_);
        }
        return correlation_.aetFromObserved(units::toCelsius(r.temperature)).celsius;
    }

    void add(const Row &row, double aet)
    {
        const std::optional<tbp::Point> before = to_.curve.last();
        switch (to_.curve.add(row.reading.yield, aet)) {
        case tbp::Reading::yieldFell:
            log_.csv().fail(row.line, log_.yieldColumn(),
                            "the cumulative distillate falls from " + quantity::roundTrip(before->yield) + " % to "
                                + quantity::roundTrip(row.reading.yield) + " %");
        case tbp::Reading::aetFell:
            warnings_.add(row.line, aet, before->aet, to_.unit);
            break;
        case tbp::Reading::accepted:
            break;
        }
        if (to_.thinned)
            to_.thinned->add(row.reading.yield, inUnit(aet, to_.unit), row.reading.pressure.value);
    }

    // The worker reads of log_ only what stays as it is while this thread
    // reads on: the file's name and the distillate's column.
    const runlog::Reader &log_;
    const profiles::Method &method_;
    const Sinks &to_;
    // The worker's own, apart from what this thread reads.
    alignas(cacheLine) FallingWarnings warnings_;
    units::Pressure pressure_;
    profiles::AtPressure correlation_;
    std::array<Group, 2> groups_;
    std::size_t filling_ = 0;
    bool handedOver_ = false;
    bool failed_ = false;
    // Last, so that a group under way is done before the groups go.
    Worker worker_;
};

// Reads the log to its end; returns the number of readings whose AET fell.
std::size_t reduceAll(runlog::Reader &log, const profiles::Method &method, const Sinks &to)
{
    if (log.csv().byteOrderMark())
        to.writer.raw("\xEF\xBB\xBF");
    to.writer.header(log.csv().record(), missingFields(log), "AET [" + std::string(units::symbol(to.unit)) + "]");
    Reduction reduction(log, method, to);
    try {
        while (log.next())
            reduction.read();
    } catch (const Failure &) {
        // The readings before a bad one go out, as they would one by one,
        // unless one of them fails first.
        reduction.finish();
        throw;
    }
    reduction.finish();
    to.writer.flush();
    reduction.warnings().finish();
    return reduction.warnings().count();
}

PlotData plotData(const tbp::ThinnedCurve &thinned, const tbp::Curve &curve, const runlog::Reader &log,
                  units::TemperatureUnit unit)
{
    PlotData data;
    data.title = fileName(log.csv().name());
    const std::string basis = log.basis() ? " by " + std::string(distillate::name(*log.basis())) : "";
    data.xLabel = "Cumulative yield (% of the charge" + basis + ")";
    data.yLabel = "AET (" + std::string(units::symbol(unit)) + ")";
    for (const tbp::ThinnedCurve::Stage &stage : thinned.stages()) {
        PlotData::Stage drawn{pressureLabel(stage.pressure, log.pressureUnit()), {}};
        for (const tbp::Point &p : stage.points)
            drawn.points.emplace_back(p.yield, p.aet);
        data.stages.push_back(std::move(drawn));
    }
    for (const tbp::Cut &cut : curve.cuts())
        data.cuts.push_back(inUnit(cut.aet, unit));
    return data;
}

void ReduceCommand::run() const
{
    const profiles::Method method = options.method();
    runlog::Options logOptions = columns;
    logOptions.temperatureUnit = options.temperatureUnit();
    logOptions.pressureUnit = options.pressureUnit();
    logOptions.charge = readCharge(charge);
    const PlotFormat format = plot.empty() ? PlotFormat::png : plotFormat(plot);
    if (summaryOnly && !output.empty())
        throw Failure(Failure::usage, "-o and --summary-only exclude each other: -o writes the log");

    std::unique_ptr<std::FILE, decltype(&std::fclose)> in(std::fopen(input.c_str(), "rb"), std::fclose);
    if (!in)
        throw Failure(Failure::data, input + ": cannot be read: " + std::strerror(errno));
    runlog::Reader log(in.get(), input, logOptions);
    const units::TemperatureUnit unit = to.empty() ? log.temperatureUnit() : quantity::temperatureUnitNamed(to);
    std::vector<double> cutCelsius = tbp::standardCuts;
    if (!cuts.empty()) {
        cutCelsius.clear();
        for (const units::Temperature &t : valuelist::temperatures(cuts, unit))
            cutCelsius.push_back(units::toCelsius(t));
    }

    std::optional<AtomicFile> outFile;
    if (!output.empty())
        outFile.emplace(output, input);
    std::optional<AtomicFile> plotFile;
    if (!plot.empty())
        plotFile.emplace(plot, input);
    tbp::Curve curve(cutCelsius);
    tbp::ThinnedCurve thinned;
    LogWriter writer(outFile ? outFile->file() : summaryOnly ? nullptr : stdout);
    const std::size_t falling = reduceAll(log, method, {writer, curve, plotFile ? &thinned : nullptr, unit, digits});

    if (plotFile) {
        drawPlot(plotData(thinned, curve, log, unit), format, *plotFile);
        plotFile->commit();
    }
    if (outFile)
        outFile->commit();
    if (!outFile && !summaryOnly)
        return;
    const Summary summary{curve, input, unit, log.basis(), method, falling};
    json ? printJson(summary) : printText(summary);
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
    sub->add_flag("--json", command->json, "Print the summary as JSON");
    sub->add_option("--plot", command->plot, "Draw the curve into FILE: .svg, .png or .pdf")->option_text("FILE");
    command->options.addTo(*sub);
    sub->add_option("--temp-col", command->columns.temperatureColumn, "The vapour temperature's column: name or number")
        ->option_text("COLUMN");
    sub->add_option("--pressure-col", command->columns.pressureColumn, "The pressure's column: name or number")
        ->option_text("COLUMN");
    sub->add_option("--yield-col", command->columns.yieldColumn, "The cumulative distillate's column: name or number")
        ->option_text("COLUMN");
    sub->add_option("--charge", command->charge,
                    "The charge, by mass (g, kg) or volume (mL, L): the distillate column holds amounts of it")
        ->option_text("AMOUNT");
    sub->add_option("--cuts", command->cuts,
                    "Cut points (AET), comma-separated, in the unit of the AETs unless given (default: 65,100,150,175,"
                    "200,250,300,343,370,400,450,500,538,565 °C)")
        ->option_text("LIST");
    sub->add_option("--to", command->to, "Unit of the AETs written: C, F, K or R (default: that of the log)")
        ->option_text("UNIT");
    sub->add_option("--digits", command->digits, "Decimals of the AET column (default: 1)")
        ->check(CLI::Range(0, 17))
        ->option_text("N");
    sub->callback([command] { command->run(); });
}
