#pragma once

#include "profiles.h"
#include "quantity.h"
#include "units.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace runlog {
class Reader;
}
namespace tbp {
class Curve;
class ThinnedCurve;
} // namespace tbp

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

// Where the readings go: the AET column, the curve, the chart.
struct Sinks {
    LogWriter &writer;
    tbp::Curve &curve;
    tbp::ThinnedCurve *thinned;
    units::TemperatureUnit unit;
    int digits;
};

// Reads the log to its end: every reading's AET into the column, the curve
// and the chart, and a warning on standard error for a reading whose AET
// falls. Returns the number of those. Throws a data Failure at the first bad
// reading, with its line and column, after the readings before it.
std::size_t reduceAll(runlog::Reader &log, const profiles::Method &method, const Sinks &to);
