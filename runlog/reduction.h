#pragma once

#include "entryrules.h"
#include "output.h"
#include "profiles.h"
#include "runlog.h"
#include "tbpcurve.h"
#include "units.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace runlog {

// A run's readings turned into AETs, the true-boiling-point curve and the
// chart's stages, one reading at a time: what every front end does with a
// log, whether it reads it whole or follows it as it grows.
class Reduction
{
public:
    // cuts: AETs in °C. chart: keep the readings, thinned, for a plot.
    // yields: where to give the AET besides every 5 %.
    Reduction(const profiles::Method &method, std::vector<double> cuts, bool chart, std::vector<double> yields = {});

    struct Step {
        double aet; // °C
        tbp::Reading status;
    };
    // A reading whose yield falls is refused: nothing of it is kept, and the
    // curve's last point is the one whose yield it fell from. The curve's
    // last point after a reading whose AET fell holds the AET it fell below.
    Step add(const Reading &reading);

    const profiles::Method &method() const { return method_; }
    const tbp::Curve &curve() const { return curve_; }
    const tbp::ThinnedCurve &chart() const { return chart_; }
    // Readings whose AET falls below the highest before them.
    std::size_t falling() const { return falling_; }

private:
    profiles::Method method_;
    // A gauge reads to a few digits, so the pressure mostly repeats from one
    // reading to the next, and with it the correlation's factor.
    // Not a number at first, so that the first reading's pressure differs.
    units::Pressure pressure_{std::numeric_limits<double>::quiet_NaN(), units::PressureUnit::torr};
    profiles::AtPressure correlation_;
    tbp::Curve curve_;
    tbp::ThinnedCurve chart_;
    bool charting_;
    std::size_t falling_ = 0;
};

} // namespace runlog

// A CSV file as read, a column of numbers added at its end or, where the
// header has that column already, rewritten in place: every other field,
// its quotes, the delimiter, the line ends and the blank lines stay as the
// file has them. Written in large blocks straight into one buffer.
class LogWriter
{
public:
    // file: nothing when the log is not wanted. replaced: the column that
    // the numbers go into; none for a new one at the end.
    LogWriter(std::FILE *file, const CsvReader::Dialect &dialect, std::optional<std::size_t> replaced = std::nullopt);
    // The readings before one that stops the run go out too.
    ~LogWriter() { flush(); }
    // missing: the fields the record lacks to fill the header's columns.
    void header(std::string_view record, std::size_t missing, std::string_view name);
    // decimalComma: the number as the file's other numbers are written.
    void row(std::string_view record, std::size_t missing, double value, int digits, bool decimalComma);
    // A row with nothing to write in the column: it is left empty.
    void emptyRow(std::string_view record, std::size_t missing);
    void raw(std::string_view text) { out_.append(text); }
    void flush() { out_.flush(); }

private:
    // Room for any double in fixed notation.
    static constexpr std::size_t longestNumber = 400;

    // value with the decimals and the decimal mark asked for, into first.
    static char *writeNumber(char *first, double value, int digits, bool decimalComma, char delimiter)
    {
        char *const end = entryrules::writeFixed(first, first + longestNumber, value, digits);
        // A comma in a field of a file separated by commas would split it.
        if (decimalComma && delimiter != ',')
            std::replace(first, end, '.', ',');
        return end;
    }
    void start(std::string_view record, std::size_t missing);
    [[gnu::cold, gnu::noinline]] void replacedRow(std::string_view record, double value, int digits, bool decimalComma);
    void spliced(std::string_view record, std::string_view text);

    Output out_;
    CsvReader::Dialect dialect_;
    std::optional<std::size_t> replaced_;
    bool wanted_;
};

// What is wrong with a reading whose yield the reduction refused.
std::string yieldFell(const runlog::Reduction &reduction, const runlog::Reading &reading);

// The writer of a log with its AET column: the log as it writes its
// records, the AETs in the log's own AET column where it has one.
LogWriter aetColumnWriter(std::FILE *file, const runlog::Reader &log);

// In the header, for the loops over a file's rows to take it in: most of
// what it does is copy bytes, and a call costs as much.
inline void LogWriter::row(std::string_view record, std::size_t missing, double value, int digits, bool decimalComma)
{
    // A reduction for its summary alone formats no row.
    if (!wanted_)
        return;
    constexpr std::size_t longestLineEnd = 2;
    const char delimiter = dialect_.delimiter;
    if (replaced_) [[unlikely]] {
        replacedRow(record, value, digits, decimalComma);
        return;
    }
    char *number;
    // The row is written in place in one piece, but for a record too long
    // to share the buffer with the rest. Fields are seldom missing, and a
    // call to fill them costs more than the delimiter.
    if (record.size() + missing <= Output::defaultCapacity / 4) {
        number = out_.room(record.size() + missing + 1 + longestNumber + longestLineEnd);
        number = std::copy(record.begin(), record.end(), number);
        if (missing > 0)
            number = std::fill_n(number, missing, delimiter);
        *number++ = delimiter;
    } else {
        start(record, missing);
        number = out_.room(longestNumber + longestLineEnd);
    }
    char *end = writeNumber(number, value, digits, decimalComma, delimiter);
    // One or two bytes, never worth a call to copy them.
    *end++ = dialect_.lineEnd.front();
    if (dialect_.lineEnd.size() == 2)
        *end++ = dialect_.lineEnd.back();
    out_.advance(end);
}

// Where the readings' AETs go besides the reduction: the AET column, in
// the unit and with the decimals asked for, and what is told of the first
// readings whose AET falls below the highest before them (its line, its AET
// and that highest, in °C): a noisy log has them by the thousand, which the
// reduction counts.
struct Sinks {
    LogWriter &writer;
    units::TemperatureUnit unit;
    int digits;
    std::function<void(long line, double aet, double highest)> falling;
    std::size_t fallingTold;
    // Each reading with its AET as the column has it, at full precision, for
    // a front end that keeps the readings as numbers.
    std::function<void(const runlog::Reading &reading, double aet)> each = nullptr;
};

// Reads the log to its end into the reduction and the AET column. Returns
// the line of the last reading whose AET fell, 0 when none did. Throws a
// data Failure at the first bad reading, with its line and column, after the
// readings before it.
long reduceAll(runlog::Reader &log, runlog::Reduction &reduction, const Sinks &to);
