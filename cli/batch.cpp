#include "batch.h"

#include "conversion.h"
#include "failure.h"
#include "linereader.h"
#include "output.h"
#include "quantity.h"
#include "worker.h"

#include <algorithm>
#include <string>

namespace batch {
namespace {

bool isBlank(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

bool startsNumber(char c)
{
    return (c >= '0' && c <= '9') || c == '-' || c == '.';
}

std::size_t skipBlanks(std::string_view line, std::size_t position)
{
    while (position < line.size() && isBlank(line[position]))
        ++position;
    return position;
}

std::size_t wordEnd(std::string_view line, std::size_t position)
{
    while (position < line.size() && !isBlank(line[position]) && line[position] != ',')
        ++position;
    return position;
}

// The text of the value that starts at position: a word, and the word after
// it when that one cannot start a number and so is the value's unit
// ("150 °C"). Moves position past it.
std::string_view valueAt(std::string_view line, std::size_t &position)
{
    const std::size_t start = position;
    position = wordEnd(line, position);
    const std::size_t next = skipBlanks(line, position);
    if (position > start && next < line.size() && line[next] != ',' && !startsNumber(line[next]))
        position = wordEnd(line, next);
    return line.substr(start, position - start);
}

[[noreturn]] void refuseAt(std::string_view line, std::size_t position, const std::string &message)
{
    throw Failure(Failure::data, "column " + std::to_string(columnOf(line, position)) + ": " + message);
}

// Reads and checks one value, with the column of its text on any refusal.
template <class Read>
auto readAt(std::string_view line, std::size_t &position, const char *missing, Read read)
{
    const std::size_t start = position;
    const std::string_view text = valueAt(line, position);
    if (text.empty())
        refuseAt(line, start, missing);
    try {
        return read(text);
    } catch (const Failure &failure) {
        refuseAt(line, start, failure.what());
    }
}

} // namespace

std::optional<Pair> readPair(std::string_view line, units::TemperatureUnit temperatureUnit,
                             units::PressureUnit pressureUnit)
{
    std::size_t position = skipBlanks(line, 0);
    if (position == line.size())
        return std::nullopt;
    const units::Temperature temperature = readAt(
        line, position, "a temperature is missing", [&](std::string_view text) {
            const units::Temperature t = quantity::readTemperature(text, temperatureUnit, Failure::data);
            quantity::checkTemperature(t);
            return t;
        });
    position = skipBlanks(line, position);
    if (position < line.size() && line[position] == ',')
        position = skipBlanks(line, position + 1);
    const units::Pressure pressure = readAt(line, position, "a pressure is missing", [&](std::string_view text) {
        const units::Pressure p = quantity::readPressure(text, pressureUnit, Failure::data);
        quantity::checkPressure(p);
        return p;
    });
    position = skipBlanks(line, position);
    if (position < line.size())
        refuseAt(line, position,
                 "more than a temperature and a pressure on the line: " + quantity::quoted(line.substr(position)));
    return Pair{temperature, pressure};
}

namespace {

// The first bad line of a stretch of lines: its number within the stretch,
// from 1, and what is wrong with it, "column C: ...".
struct BadLine {
    std::size_t number;
    std::string message;
};

// Converts stretches of lines, a long one in two halves at once, so that
// both cores work: the first half on this thread straight into the output,
// the second on the worker into a buffer of its own that goes out after it.
// The worker is done with the second half whenever convert() returns or
// throws, so nothing it uses is ever freed under it.
class Converter
{
public:
    Converter(const Conversion &conversion, units::TemperatureUnit temperatureUnit, units::PressureUnit pressureUnit,
              Worker &worker, std::size_t splitFrom)
        : conversion_(conversion),
          temperatureUnit_(temperatureUnit),
          pressureUnit_(pressureUnit),
          worker_(worker),
          splitFrom_(splitFrom),
          secondOut_([this](std::string_view text) { secondResults_ += text; }, secondBufferSize)
    { }

    // The results of the lines into out, in order, up to the first bad one.
    std::optional<BadLine> convert(std::string_view lines, Output &out)
    {
        const std::size_t middle = lines.size() < splitFrom_ ? lines.npos : lines.find('\n', lines.size() / 2);
        if (middle == lines.npos || middle + 1 == lines.size())
            return convertInOrder(lines, out);
        const std::string_view first = lines.substr(0, middle + 1);
        const std::string_view second = lines.substr(middle + 1);
        worker_.start([this, second] {
            secondBad_ = convertInOrder(second, secondOut_);
            secondOut_.flush();
        });
        std::optional<BadLine> bad;
        try {
            bad = convertInOrder(first, out);
        } catch (...) {
            worker_.waitQuietly();
            throw;
        }
        worker_.wait();
        if (!bad) {
            out.append(secondResults_);
            if (secondBad_)
                bad = BadLine{secondBad_->number + static_cast<std::size_t>(std::ranges::count(first, '\n')),
                              secondBad_->message};
        }
        secondResults_.clear();
        return bad;
    }

private:
    // The second half's results gather in secondResults_, so its own buffer
    // only saves appending line by line.
    static constexpr std::size_t secondBufferSize = 16 * 1024;

    std::optional<BadLine> convertInOrder(std::string_view lines, Output &out) const
    {
        for (std::size_t number = 1; !lines.empty(); ++number) {
            const std::size_t end = std::min(lines.find('\n'), lines.size());
            std::optional<Pair> pair;
            try {
                pair = readPair(lines.substr(0, end), temperatureUnit_, pressureUnit_);
            } catch (const Failure &failure) {
                return BadLine{number, failure.what()};
            }
            if (pair)
                conversion_.write(pair->temperature, pair->pressure, out);
            lines.remove_prefix(std::min(end + 1, lines.size()));
        }
        return std::nullopt;
    }

    const Conversion &conversion_;
    units::TemperatureUnit temperatureUnit_;
    units::PressureUnit pressureUnit_;
    Worker &worker_;
    std::size_t splitFrom_;
    std::string secondResults_;
    Output secondOut_;
    std::optional<BadLine> secondBad_;
};

} // namespace

void convertLines(LineReader &lines, const Conversion &conversion, units::TemperatureUnit temperatureUnit,
                  units::PressureUnit pressureUnit, Output &out, Worker &worker, std::size_t splitFrom)
{
    Converter converter(conversion, temperatureUnit, pressureUnit, worker, splitFrom);
    try {
        while (const std::optional<std::string_view> text = lines.nextLines()) {
            if (const std::optional<BadLine> bad = converter.convert(*text, out))
                throw Failure(Failure::data,
                              "line " + std::to_string(lines.firstLineNumber() + bad->number - 1) + ", "
                                  + bad->message);
        }
    } catch (const Failure &) {
        // Whatever stopped the batch (a bad line, one too long, a read that
        // failed), the results before it go out.
        out.flush();
        throw;
    }
}

} // namespace batch
