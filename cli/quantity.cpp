#include "quantity.h"

#include "entryrules.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace quantity {
namespace {

using units::PressureUnit;
using units::TemperatureUnit;

constexpr double lowestCelsius = 0.0;
constexpr double highestCelsius = 800.0;
constexpr units::Pressure lowestPressure{0.001, PressureUnit::torr};
constexpr units::Pressure highestPressure{5.0, PressureUnit::atm};

// aet refuses out-of-range values itself, with a message; the entry rules
// must not quietly hold them to a limit.
constexpr entryrules::Range unlimited{-std::numeric_limits<double>::infinity(),
                                      -std::numeric_limits<double>::infinity(),
                                      std::numeric_limits<double>::infinity()};

std::string quoted(std::string_view text)
{
    return '"' + std::string(text) + '"';
}

struct Split {
    double number;
    std::string_view unit;
};

// The number is everything up to the first character that cannot belong to
// one; the unit is the rest, blanks between allowed.
Split split(std::string_view text, Failure::Status status)
{
    const std::string_view trimmed = entryrules::trimmed(text);
    const std::size_t end = std::min(trimmed.find_first_not_of("-.0123456789"), trimmed.size());
    const auto number = entryrules::readEntry(trimmed.substr(0, end), unlimited);
    if (!number)
        throw Failure(status, quoted(text) + " is not a number");
    return {*number, entryrules::trimmed(trimmed.substr(end))};
}

// The value as it was given: the shortest text that reads back as it.
std::string shortest(double value, std::string_view symbol)
{
    char digits[400]; // any double in fixed notation
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
    return std::string(digits, ec == std::errc() ? end : digits) + " " + std::string(symbol);
}

void checkRange(bool inRange, std::string_view what, const std::string &value, const std::string &lowest,
                const std::string &highest)
{
    if (!inRange)
        throw Failure(Failure::data, value + " is out of range: " + std::string(what) + " go from " + lowest + " to "
                                         + highest);
}

// A limit converted into another unit, to nine significant digits.
std::string limitText(double value)
{
    char digits[32];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 9);
    return std::string(digits, ec == std::errc() ? end : digits);
}

} // namespace

units::TemperatureUnit temperatureUnitNamed(std::string_view name)
{
    if (const auto unit = units::temperatureUnit(name))
        return *unit;
    throw Failure(Failure::usage, "unknown temperature unit " + quoted(name) + " (known: C, F, K, R)");
}

units::PressureUnit pressureUnitNamed(std::string_view name)
{
    if (const auto unit = units::pressureUnit(name))
        return *unit;
    throw Failure(Failure::usage, "unknown pressure unit " + quoted(name)
                                      + " (known: torr, mmHg, kPa, Pa, mbar, hPa, bar, psia, inHg, atm)");
}

units::Temperature readTemperature(std::string_view text, TemperatureUnit fallback, Failure::Status status)
{
    const Split s = split(text, status);
    if (s.unit.empty())
        return {s.number, fallback};
    if (const auto unit = units::temperatureUnit(s.unit))
        return {s.number, *unit};
    throw Failure(status, "unknown temperature unit " + quoted(s.unit) + " in " + quoted(text) + " (known: C, F, K, R)");
}

units::Pressure readPressure(std::string_view text, PressureUnit fallback, Failure::Status status)
{
    const Split s = split(text, status);
    if (s.unit.empty())
        return {s.number, fallback};
    if (const auto unit = units::pressureUnit(s.unit))
        return {s.number, *unit};
    throw Failure(status, "unknown pressure unit " + quoted(s.unit) + " in " + quoted(text)
                              + " (known: torr, mmHg, kPa, Pa, mbar, hPa, bar, psia, inHg, atm)");
}

void checkTemperature(units::Temperature temperature)
{
    const double celsius = units::toCelsius(temperature);
    const auto inUnit = [&](double c) { return limitText(units::fromCelsius(c, temperature.unit)); };
    checkRange(celsius >= lowestCelsius && celsius <= highestCelsius, "temperatures",
               shortest(temperature.value, units::symbol(temperature.unit)), inUnit(lowestCelsius),
               inUnit(highestCelsius) + " " + std::string(units::symbol(temperature.unit)));
}

void checkPressure(units::Pressure pressure)
{
    const double pascal = units::toPascal(pressure);
    const double lowest = units::toPascal(lowestPressure);
    const double highest = units::toPascal(highestPressure);
    const auto inUnit = [&](double pa) { return limitText(units::fromPascal(pa, pressure.unit)); };
    checkRange(pascal >= lowest && pascal <= highest, "pressures", shortest(pressure.value, units::symbol(pressure.unit)),
               inUnit(lowest), inUnit(highest) + " " + std::string(units::symbol(pressure.unit)));
}

bool inRange(units::Temperature temperature)
{
    const double celsius = units::toCelsius(temperature);
    return celsius >= lowestCelsius && celsius <= highestCelsius;
}

bool inRange(units::Pressure pressure)
{
    const double pascal = units::toPascal(pressure);
    return pascal >= units::toPascal(lowestPressure) && pascal <= units::toPascal(highestPressure);
}

std::string fixed(double value, int decimals)
{
    const std::string padded = entryrules::formatFixed(value, decimals);
    return padded.substr(padded.find_first_not_of(' '));
}

void appendFixed(std::string &out, double value, int decimals)
{
    // Exact rounding of the binary value needs the long conversion only
    // near a tie or for large numbers; elsewhere the scaled value rounded to
    // an integer gives the same digits, much faster.
    constexpr std::array<double, 7> scales{1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
    const double scaled = decimals < static_cast<int>(scales.size()) ? std::abs(value) * scales[decimals] : INFINITY;
    if (!(scaled < 1e15)) {
        out += fixed(value, decimals);
        return;
    }
    const auto whole = static_cast<long long>(scaled);
    const double fraction = scaled - static_cast<double>(whole);
    if (std::abs(fraction - 0.5) < 1e-6) {
        out += fixed(value, decimals);
        return;
    }
    const long long units = whole + (fraction > 0.5 ? 1 : 0);
    constexpr std::array<long long, 7> powers{1, 10, 100, 1000, 10000, 100000, 1000000};
    const long long scale = powers[static_cast<std::size_t>(decimals)];
    char text[48];
    char *p = text;
    if (value < 0 && units != 0)
        *p++ = '-';
    p = std::to_chars(p, text + sizeof text, units / scale).ptr;
    if (decimals > 0) {
        // The decimals with their leading zeros: "0.05".
        char digits[24];
        const char *end = std::to_chars(digits, digits + sizeof digits, units % scale).ptr;
        *p++ = '.';
        p = std::fill_n(p, decimals - (end - digits), '0');
        p = std::copy(static_cast<const char *>(digits), end, p);
    }
    out.append(text, p);
}

std::string roundTrip(double value)
{
    char digits[32];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, ec == std::errc() ? end : digits);
}

std::string significant(double value, int digits)
{
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits);
    return std::string(text, ec == std::errc() ? end : text);
}

int temperatureDecimals()
{
    return 1;
}

int pressureDecimals(double value)
{
    return value >= 1.0 ? 1 : 3;
}

std::string text(units::Temperature temperature, int decimals)
{
    return fixed(temperature.value, decimals) + " " + std::string(units::symbol(temperature.unit));
}

std::string text(units::Pressure pressure, int decimals)
{
    return fixed(pressure.value, decimals) + " " + std::string(units::symbol(pressure.unit));
}

} // namespace quantity
