#include "valuepair.h"

#include "quantity.h"

namespace valuepair {
namespace {

// Reads and checks the value at position, with where its text starts on any
// refusal, and moves position past it.
template <class Read>
auto readAt(std::string_view line, std::size_t &position, const char *missing, Failure::Status malformed, Read read)
{
    const std::size_t start = position;
    const quantity::Parts value = quantity::partsAt(line, position);
    if (value.text.empty())
        throw BadValue(malformed, missing, start, true);
    position += value.text.size();
    try {
        return read(value);
    } catch (const Failure &failure) {
        throw BadValue(failure.status(), failure.what(), start);
    }
}

} // namespace

bool read(std::string_view line, units::TemperatureUnit temperatureUnit, units::PressureUnit pressureUnit, Pair &pair,
          Failure::Status malformed)
{
    std::size_t position = quantity::skipBlanks(line, 0);
    if (position == line.size())
        return false;
    pair.temperature = readAt(line, position, "a temperature is missing", malformed, [&](const quantity::Parts &value) {
        const units::Temperature t = quantity::readTemperature(value, temperatureUnit, malformed);
        quantity::checkTemperature(t);
        return t;
    });
    position = quantity::skipBlanks(line, position);
    if (position < line.size() && line[position] == ',')
        position = quantity::skipBlanks(line, position + 1);
    pair.pressure = readAt(line, position, "a pressure is missing", malformed, [&](const quantity::Parts &value) {
        const units::Pressure p = quantity::readPressure(value, pressureUnit, malformed);
        quantity::checkPressure(p);
        return p;
    });
    position = quantity::skipBlanks(line, position);
    if (position < line.size())
        throw BadValue(malformed, "more than a temperature and a pressure: " + quantity::quoted(line.substr(position)),
                       position);
    return true;
}

} // namespace valuepair
