#include "batch.h"

#include "conversion.h"
#include "failure.h"
#include "linereader.h"
#include "output.h"
#include "quantity.h"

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

std::optional<Pair> readNumberedPair(std::string_view line, std::size_t number, units::TemperatureUnit temperatureUnit,
                                     units::PressureUnit pressureUnit)
{
    try {
        return readPair(line, temperatureUnit, pressureUnit);
    } catch (const Failure &failure) {
        throw Failure(Failure::data, "line " + std::to_string(number) + ", " + failure.what());
    }
}

} // namespace

void convertLines(LineReader &lines, const Conversion &conversion, units::TemperatureUnit temperatureUnit,
                  units::PressureUnit pressureUnit, Output &out)
{
    try {
        while (const std::optional<std::string_view> line = lines.next()) {
            if (const std::optional<Pair> pair = readNumberedPair(*line, lines.lineNumber(), temperatureUnit,
                                                                  pressureUnit))
                conversion.write(pair->temperature, pair->pressure, out);
        }
    } catch (const Failure &) {
        // Whatever stopped the batch (a bad line, one too long, a read that
        // failed), the results before it go out.
        out.flush();
        throw;
    }
}

} // namespace batch
