#include "batch.h"

#include "conversion.h"
#include "failure.h"
#include "linereader.h"
#include "output.h"
#include "quantity.h"
#include "valuepair.h"
#include "worker.h"

#include <algorithm>
#include <array>
#include <exception>
#include <optional>
#include <string>

namespace batch {
namespace {

// What came of a stretch of lines: how many were converted, and what is
// wrong with the line after them ("column C: ...") when that one is bad.
// Counting here, where every line is visited anyway, spares a pass over the
// input on the thread that reads it.
struct Converted {
    std::size_t lines = 0;
    std::optional<std::string> bad;
};

// Converts stretches of lines, a long one in two halves at once, so that
// both cores work: the first half on this thread straight into the output,
// the second on the worker into a buffer of its own that goes out after it.
// The worker is done with the second half whenever convert() returns or
// throws, so nothing it uses is ever freed under it.
class Converter
{
public:
    Converter(LineReader &reader, const Conversion &conversion, units::TemperatureUnit temperatureUnit,
              units::PressureUnit pressureUnit, Worker &worker, std::size_t splitFrom)
        : reader_(reader),
          conversion_(conversion),
          temperatureUnit_(temperatureUnit),
          pressureUnit_(pressureUnit),
          worker_(worker),
          splitFrom_(splitFrom),
          secondOut_([this](std::string_view text) { secondResults_ += text; }, secondBufferSize)
    { }

    // The results of the lines into out, in order, up to the first bad one.
    Converted convert(std::string_view lines, Output &out)
    {
        const std::size_t middle = lines.size() < splitFrom_ ? lines.npos
                                                             : lines.find('\n', lines.size() * firstShare_ / shares);
        if (middle == lines.npos || middle + 1 == lines.size())
            return convertInOrder(lines, out);
        const std::string_view first = lines.substr(0, middle + 1);
        const std::string_view second = lines.substr(middle + 1);
        worker_.start([this, second] {
            second_ = convertInOrder(second, secondOut_);
            secondOut_.flush();
        });
        Converted converted;
        try {
            converted = convertInOrder(first, out);
        } catch (...) {
            worker_.waitQuietly();
            throw;
        }
        const std::exception_ptr readFailure = readAhead();
        balance(worker_.busy());
        worker_.wait();
        if (!converted.bad) {
            out.append(secondResults_);
            converted.lines += second_.lines;
            converted.bad = std::move(second_.bad);
        }
        secondResults_.clear();
        if (readFailure && !converted.bad)
            std::rethrow_exception(readFailure);
        return converted;
    }

private:
    // The second half's results gather in secondResults_, so its own buffer
    // only saves appending line by line.
    static constexpr std::size_t secondBufferSize = 16 * 1024;

    // The halves are rarely equal work: the worker meets each line first in
    // another core's cache, and this thread reads the next stretch besides.
    // The split moves a step toward the side that finished first, so that
    // over a long batch neither waits long for the other.
    void balance(bool workerBehind)
    {
        firstShare_ = workerBehind ? std::min(firstShare_ + 1, shares - shares / 8)
                                   : std::max(firstShare_ - 1, shares / 8);
    }

    // The next read, done while the worker is still at its half. What it
    // throws waits until this stretch's results have gone out, as they
    // would have before the read.
    std::exception_ptr readAhead() noexcept
    {
        try {
            reader_.readAhead();
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }

    // Lines are read, worked out and written a group at a time rather than
    // one by one: the arithmetic of a line is one long chain (a logarithm,
    // several divisions), and done back to back, the chains of a group
    // overlap in the processor instead of each waiting for the last.
    Converted convertInOrder(std::string_view lines, Output &out) const
    {
        Converted converted;
        while (!lines.empty() && !converted.bad) {
            std::array<valuepair::Pair, groupSize> pairs;
            std::size_t count = 0;
            for (; count < groupSize && !lines.empty(); ++converted.lines) {
                const std::size_t end = std::min(lines.find('\n'), lines.size());
                const std::string_view line = lines.substr(0, end);
                try {
                    if (valuepair::read(line, temperatureUnit_, pressureUnit_, pairs[count]))
                        ++count;
                } catch (const valuepair::BadValue &bad) {
                    converted.bad = "column " + std::to_string(columnOf(line, bad.position)) + ": " + bad.what();
                    break;
                }
                lines.remove_prefix(std::min(end + 1, lines.size()));
            }
            std::array<profiles::Result, groupSize> results;
            for (std::size_t i = 0; i < count; ++i)
                results[i] = conversion_.result(pairs[i].temperature, pairs[i].pressure);
            for (std::size_t i = 0; i < count; ++i)
                conversion_.write(pairs[i].temperature, pairs[i].pressure, results[i], out);
        }
        return converted;
    }

    static constexpr std::size_t groupSize = 64;
    static constexpr std::size_t shares = 64;

    LineReader &reader_;
    const Conversion &conversion_;
    units::TemperatureUnit temperatureUnit_;
    units::PressureUnit pressureUnit_;
    Worker &worker_;
    std::size_t splitFrom_;
    std::string secondResults_;
    Output secondOut_;
    Converted second_;
    std::size_t firstShare_ = shares / 2; // of shares, this thread's part of a stretch
};

} // namespace

void convertLines(LineReader &lines, const Conversion &conversion, units::TemperatureUnit temperatureUnit,
                  units::PressureUnit pressureUnit, Output &out, Worker &worker, std::size_t splitFrom)
{
    Converter converter(lines, conversion, temperatureUnit, pressureUnit, worker, splitFrom);
    std::size_t linesBefore = 0;
    const auto lineNumbered = [&](const std::string &message) {
        return Failure(Failure::data, "line " + std::to_string(linesBefore + 1) + ", " + message);
    };
    // Whatever stops the batch (a bad line, one too long, a read that
    // failed), the results before it go out.
    try {
        while (const std::optional<std::string_view> text = lines.nextLines()) {
            Converted converted = converter.convert(*text, out);
            linesBefore += converted.lines;
            if (converted.bad)
                throw lineNumbered(*converted.bad);
        }
    } catch (const LineTooLong &tooLong) {
        out.flush();
        throw lineNumbered(tooLong.what());
    } catch (const Failure &) {
        out.flush();
        throw;
    }
}

} // namespace batch
