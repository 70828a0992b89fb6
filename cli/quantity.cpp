#include "quantity.h"

#include "entryrules.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace quantity {
namespace {

using units::PressureUnit;
using units::TemperatureUnit;

constexpr double lowestCelsius = 0.0;
constexpr double highestCelsius = 800.0;
constexpr units::Pressure lowestPressure{0.001, PressureUnit::torr};
constexpr units::Pressure highestPressure{5.0, PressureUnit::atm};

struct Split {
    double number;
    std::string_view unit;
    bool glued; // no blank between the number and the unit
};

bool belongsToNumber(char c)
{
    return (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// The number is everything up to the first character that cannot belong to
// one, read by the entry rules' grammar; the unit is the rest, blanks
// between allowed. Runs on every value of a batch, so it takes one pass.
Split split(std::string_view text, Failure::Status status)
{
    const std::string_view trimmed = entryrules::trimmed(text);
    const std::string_view number(
        trimmed.data(),
        static_cast<std::size_t>(std::find_if_not(trimmed.begin(), trimmed.end(), belongsToNumber) - trimmed.begin()));
    const std::optional<double> value = entryrules::numberValue(number);
    if (!value)
        throw Failure(status, quoted(text) + " is not a number");
    const std::string_view unit = trimmed.substr(number.size());
    const std::string_view unitName = entryrules::trimmed(unit);
    return {*value, unitName, unit.size() == unitName.size()};
}

// A suffix that names no unit at all, written straight after the digits, is
// more likely a mistyped digit ("15o") than a unit; one after a blank, or the
// other kind's unit, is a unit that does not fit.
[[noreturn]] void refuseUnit(const Split &s, std::string_view text, bool otherKind, std::string_view kind,
                             std::string_view known, Failure::Status status)
{
    if (s.glued && !otherKind)
        throw Failure(status, quoted(text) + " is not a number");
    throw Failure(status,
                  quoted(s.unit) + " in " + quoted(text) + " is not a " + std::string(kind)
                      + " unit (known: " + std::string(known) + ")");
}

constexpr std::string_view temperatureUnits = "C, F, K, R";
constexpr std::string_view pressureUnits = "torr, mmHg, kPa, Pa, mbar, hPa, bar, psia, inHg, atm";

// The value as it was given: the shortest text that reads back as it.
std::string shortest(double value, std::string_view symbol)
{
    char digits[400]; // any double in fixed notation
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
    return std::string(digits, ec == std::errc() ? end : digits) + " " + std::string(symbol);
}

[[noreturn]] void refuseRange(std::string_view what, const std::string &value, const std::string &lowest,
                              const std::string &highest)
{
    throw Failure(Failure::data,
                  value + " is out of range: " + std::string(what) + " go from " + lowest + " to " + highest);
}

} // namespace

std::string unknownTemperatureUnit(std::string_view name)
{
    return "unknown temperature unit " + quoted(name) + " (known: " + std::string(temperatureUnits) + ")";
}

std::string unknownPressureUnit(std::string_view name)
{
    return "unknown pressure unit " + quoted(name) + " (known: " + std::string(pressureUnits) + ")";
}

units::TemperatureUnit temperatureUnitNamed(std::string_view name)
{
    if (const auto unit = units::temperatureUnit(name))
        return *unit;
    throw Failure(Failure::usage, unknownTemperatureUnit(name));
}

units::PressureUnit pressureUnitNamed(std::string_view name)
{
    if (const auto unit = units::pressureUnit(name))
        return *unit;
    throw Failure(Failure::usage, unknownPressureUnit(name));
}

units::Temperature readTemperature(std::string_view text, TemperatureUnit fallback, Failure::Status status)
{
    const Split s = split(text, status);
    if (s.unit.empty())
        return {s.number, fallback};
    if (const auto unit = units::temperatureUnit(s.unit))
        return {s.number, *unit};
    refuseUnit(s, text, units::pressureUnit(s.unit).has_value(), "temperature", temperatureUnits, status);
}

units::Pressure readPressure(std::string_view text, PressureUnit fallback, Failure::Status status)
{
    const Split s = split(text, status);
    if (s.unit.empty())
        return {s.number, fallback};
    if (const auto unit = units::pressureUnit(s.unit))
        return {s.number, *unit};
    refuseUnit(s, text, units::temperatureUnit(s.unit).has_value(), "pressure", pressureUnits, status);
}

// Both checks run on every line of a batch: the message is only put
// together for a value that is refused.
void checkTemperature(units::Temperature temperature)
{
    if (inRange(temperature))
        return;
    const auto inUnit = [&](double c) { return significant(units::fromCelsius(c, temperature.unit), 9); };
    refuseRange("temperatures", shortest(temperature.value, units::symbol(temperature.unit)), inUnit(lowestCelsius),
                inUnit(highestCelsius) + " " + std::string(units::symbol(temperature.unit)));
}

void checkPressure(units::Pressure pressure)
{
    if (inRange(pressure))
        return;
    const double lowest = units::toPascal(lowestPressure);
    const double highest = units::toPascal(highestPressure);
    const auto inUnit = [&](double pa) { return significant(units::fromPascal(pa, pressure.unit), 9); };
    refuseRange("pressures", shortest(pressure.value, units::symbol(pressure.unit)), inUnit(lowest),
                inUnit(highest) + " " + std::string(units::symbol(pressure.unit)));
}

bool inRange(units::Temperature temperature)
{
    const double celsius = units::toCelsius(temperature);
    return celsius >= lowestCelsius && celsius <= highestCelsius;
}

bool inRange(units::Pressure pressure)
{
    static const double lowest = units::toPascal(lowestPressure);
    static const double highest = units::toPascal(highestPressure);
    const double pascal = units::toPascal(pressure);
    return pascal >= lowest && pascal <= highest;
}

std::string fixed(double value, int decimals)
{
    std::string text;
    appendFixed(text, value, decimals);
    return text;
}

void appendFixed(std::string &out, double value, int decimals)
{
    char digits[400]; // any double in fixed notation
    out.append(digits, entryrules::writeFixed(digits, digits + sizeof digits, value, decimals));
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

std::string quoted(std::string_view text)
{
    constexpr std::size_t longest = 40;
    if (text.size() <= longest)
        return '"' + std::string(text) + '"';
    std::size_t cut = longest;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return '"' + std::string(text.substr(0, cut)) + "...\"";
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
