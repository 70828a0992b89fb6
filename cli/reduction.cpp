#include "reduction.h"

#include "entryrules.h"
#include "failure.h"
#include "quantity.h"
#include "runlog.h"
#include "tbpcurve.h"

#include <algorithm>
#include <iostream>
#include <optional>

namespace {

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
        if (++count_ <= named)
            name(line, aet, highest, unit);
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
    // Ten times a run at the most: kept out of the loop over the readings,
    // where it would cost every reading.
    [[gnu::cold, gnu::noinline]] void name(long line, double aet, double highest, units::TemperatureUnit unit) const
    {
        // One decimal, or as many more as the two need to read apart.
        const units::Temperature fell{units::fromCelsius(aet, unit), unit};
        const units::Temperature before{units::fromCelsius(highest, unit), unit};
        int decimals = 1;
        while (decimals < mostDecimals && quantity::text(fell, decimals) == quantity::text(before, decimals))
            ++decimals;
        std::cerr << "aet: warning: " << file_ << ": line " << line << ": AET " << quantity::text(fell, decimals)
                  << " falls below the " << quantity::text(before, decimals)
                  << " reached before; the curve keeps the running maximum\n";
    }

    static constexpr std::size_t named = 10;
    static constexpr int mostDecimals = 6;
    std::string file_;
    std::size_t count_ = 0;
    long lastLine_ = 0;
};

std::size_t missingFields(const runlog::Reader &log)
{
    return log.headerSize() - std::min(log.headerSize(), log.csv().size());
}

} // namespace

LogWriter::LogWriter(std::FILE *file)
    : out_([file](std::string_view text) {
          if (file)
              std::fwrite(text.data(), 1, text.size(), file);
      })
{ }

void LogWriter::header(std::string_view record, std::size_t missing, std::string_view name)
{
    start(record, missing);
    out_.append(name);
    out_.append("\n");
}

void LogWriter::row(std::string_view record, std::size_t missing, double aet, int digits)
{
    // Room for any double in fixed notation and the line break.
    constexpr std::size_t longestNumber = 400;
    char *number;
    // The row is written in place in one piece, but for a record too long
    // to share the buffer with the rest. Fields are seldom missing, and a
    // call to fill them costs more than the comma.
    if (record.size() + missing <= Output::defaultCapacity / 4) {
        number = out_.room(record.size() + missing + 1 + longestNumber + 1);
        number = std::copy(record.begin(), record.end(), number);
        if (missing > 0)
            number = std::fill_n(number, missing, ',');
        *number++ = ',';
    } else {
        start(record, missing);
        number = out_.room(longestNumber + 1);
    }
    char *const end = entryrules::writeFixed(number, number + longestNumber, aet, digits);
    *end = '\n';
    out_.advance(end + 1);
}

// The record, the fields it lacks, and the comma before the AET.
void LogWriter::start(std::string_view record, std::size_t missing)
{
    out_.append(record);
    for (std::size_t i = 0; i < missing; ++i)
        out_.append(",");
    out_.append(",");
}

std::size_t reduceAll(runlog::Reader &log, const profiles::Method &method, const Sinks &to)
{
    if (log.csv().byteOrderMark())
        to.writer.raw("\xEF\xBB\xBF");
    to.writer.header(log.csv().record(), missingFields(log), "AET [" + std::string(units::symbol(to.unit)) + "]");
    FallingWarnings warnings(log.csv().name());
    // A gauge reads to a few digits, so the pressure mostly repeats from one
    // reading to the next, and with it the correlation's factor.
    units::Pressure pressure{0.0, log.pressureUnit()};
    profiles::AtPressure correlation(pressure, method);
    while (log.next()) {
        const runlog::Reading &r = log.reading();
        if (r.pressure.value != pressure.value) {
            pressure = r.pressure;
            correlation = profiles::AtPressure(pressure, method);
        }
        const double aet = correlation.aetFromObserved(units::toCelsius(r.temperature)).celsius;
        const std::optional<tbp::Point> before = to.curve.last();
        switch (to.curve.add(r.yield, aet)) {
        case tbp::Reading::yieldFell:
            log.csv().fail(log.yieldColumn(),
                           "the cumulative distillate falls from " + quantity::roundTrip(before->yield) + " % to "
                               + quantity::roundTrip(r.yield) + " %");
        case tbp::Reading::aetFell:
            warnings.add(log.csv().line(), aet, before->aet, to.unit);
            break;
        case tbp::Reading::accepted:
            break;
        }
        if (to.thinned)
            to.thinned->add(r.yield, units::fromCelsius(aet, to.unit), r.pressure.value);
        to.writer.row(log.csv().record(), missingFields(log), units::fromCelsius(aet, to.unit), to.digits);
    }
    to.writer.flush();
    warnings.finish();
    return warnings.count();
}
