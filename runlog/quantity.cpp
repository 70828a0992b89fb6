#include "quantity.h"

#include "entryrules.h"
#include "numbertext.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace quantity {
namespace {

using units::PressureUnit;
using units::TemperatureUnit;

constexpr double lowestCelsius = 0.0;
constexpr double highestCelsius = 800.0;
constexpr units::Pressure highestPressure{5.0, PressureUnit::atm};

// The characters a number may have, looked up: a batch asks for every
// character after every number.
constexpr std::array<bool, 256> numberCharacters = [] {
    std::array<bool, 256> table{};
    for (const char c : std::string_view("0123456789-.+eE"))
        table[static_cast<unsigned char>(c)] = true;
    return table;
}();

bool belongsToNumber(char c)
{
    return numberCharacters[static_cast<unsigned char>(c)];
}

bool isBlank(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

std::size_t wordEnd(std::string_view line, std::size_t position)
{
    while (position < line.size() && !isBlank(line[position]) && line[position] != ',')
        ++position;
    return position;
}

std::size_t numberEnd(std::string_view line, std::size_t position)
{
    while (position < line.size() && belongsToNumber(line[position]))
        ++position;
    return position;
}

// The number at the start of a text: the run of characters that can belong
// to one, with its value when the run is one number ("1.2.3" is not).
entryrules::NumberPrefix numberRun(std::string_view text)
{
    // Changed in place and returned as it is, never copied whole: a copy
    // reads back in one piece what was just written in two, which stalls
    // the processor on every value of a batch.
    entryrules::NumberPrefix number = numbertext::prefix(text);
    const std::size_t run = numberEnd(text, number.size);
    if (run != number.size)
        number = {std::numeric_limits<double>::quiet_NaN(), run};
    return number;
}

// The parts of a value's text that starts with the number given; the unit
// is the rest, blanks between allowed.
Parts withUnitAfter(std::string_view text, const entryrules::NumberPrefix &number)
{
    const std::string_view rest = text.substr(number.size);
    const std::string_view unit = entryrules::trimmed(rest);
    return {text, number.hasDigits() ? std::optional(number.value) : std::nullopt, unit, unit.size() == rest.size()};
}

double numberOf(const Parts &value, Failure::Status status)
{
    if (value.number)
        return *value.number;
    throw Failure(status, quoted(value.text) + " is not a number");
}

// A suffix that names no unit at all, written straight after the digits, is
// more likely a mistyped digit ("15o") than a unit; one after a blank, or the
// other kind's unit, is a unit that does not fit.
[[noreturn]] void refuseUnit(const Parts &value, bool otherKind, std::string_view kind, std::string_view known,
                             Failure::Status status)
{
    if (value.glued && !otherKind)
        throw Failure(status, quoted(value.text) + " is not a number");
    throw Failure(status,
                  quoted(value.unit) + " in " + quoted(value.text) + " is not a " + std::string(kind)
                      + " unit (known: " + std::string(known) + ")");
}

// "psi" alone says nothing of gauge or absolute, and a still's pressure is
// absolute: a gauge pressure read as absolute would be off by an atmosphere.
std::optional<std::string> psiQuestion(std::string_view unit)
{
    if (units::sameName(unit, "psi"))
        return quoted(unit) + " may be a gauge or an absolute pressure: give psia for an absolute one";
    if (units::sameName(unit, "psig"))
        return quoted(unit) + " is a gauge pressure: give the absolute pressure, in psia";
    return std::nullopt;
}

constexpr std::string_view temperatureUnits = "C, F, K, R";
constexpr std::string_view pressureUnits = "torr, mmHg, kPa, Pa, mbar, hPa, bar, psia, inHg, atm, mTorr, micron";

// The unit a value names, or the fallback when it names none; a name of no
// unit of this kind is refused (named: this kind's units by name, other:
// the other kind's).
template <class Unit, class Other>
Unit unitOf(const Parts &value, Unit fallback, std::optional<Unit> (*named)(std::string_view),
            std::optional<Other> (*other)(std::string_view), std::string_view kind, std::string_view known,
            Failure::Status status)
{
    if (value.unit.empty())
        return fallback;
    if (const std::optional<Unit> unit = named(value.unit))
        return *unit;
    refuseUnit(value, other(value.unit).has_value(), kind, known, status);
}

// The value as it was given: the shortest text that reads back as it, or
// the text itself for one beyond any number ("nan" when given as a number,
// with no text).
std::string shortest(double value, std::string_view given, std::string_view symbol)
{
    if (!std::isfinite(value))
        return quoted(given.empty() ? roundTrip(value) : given) + " " + std::string(symbol);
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
    if (const auto question = psiQuestion(name))
        return *question;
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

std::optional<distillate::Amount> readAmount(std::string_view text)
{
    const Parts amount = parts(text);
    const auto unit = distillate::amountUnit(amount.unit);
    if (!amount.number || !(*amount.number > 0.0) || !std::isfinite(*amount.number) || !unit)
        return std::nullopt;
    return distillate::Amount{*amount.number, *unit};
}

std::size_t skipBlanks(std::string_view line, std::size_t position)
{
    while (position < line.size() && isBlank(line[position]))
        ++position;
    return position;
}

Parts parts(std::string_view text)
{
    const std::string_view value = entryrules::trimmed(text);
    return withUnitAfter(value, numberRun(value));
}

Parts partsAt(std::string_view line, std::size_t first)
{
    const std::string_view rest = line.substr(first);
    const entryrules::NumberPrefix number = numberRun(rest);
    std::size_t end = wordEnd(rest, number.size);
    std::size_t next = skipBlanks(rest, end);
    if (end > 0 && next < rest.size() && rest[next] != ',' && !belongsToNumber(rest[next])) {
        end = wordEnd(rest, next);
        next = skipBlanks(rest, end);
    }
    // "10 mm Hg", as the ASTM methods write the unit: the liquid's name is
    // a word of its own.
    if (end > number.size && next + 1 < rest.size() && (rest[next] == 'H' || rest[next] == 'h')
        && wordEnd(rest, next) == next + 2 && units::sameName(rest.substr(next, 2), "Hg"))
        end = next + 2;
    return withUnitAfter(rest.substr(0, end), number);
}

units::Temperature readTemperature(const Parts &value, TemperatureUnit fallback, Failure::Status status)
{
    const double number = numberOf(value, status);
    const units::Temperature temperature{
        number,
        unitOf(value, fallback, units::temperatureUnit, units::pressureUnit, "temperature", temperatureUnits, status)};
    // Only the text can say what a number beyond any double was.
    if (!std::isfinite(number)) [[unlikely]]
        checkTemperature(temperature, value.text.substr(0, value.text.size() - value.unit.size()));
    return temperature;
}

units::Pressure readPressure(const Parts &value, PressureUnit fallback, Failure::Status status)
{
    const double number = numberOf(value, status);
    // Only "psi" and "psig" have the length; every other unit passes at once.
    if (value.unit.size() == 3 || value.unit.size() == 4) [[unlikely]] {
        if (const auto question = psiQuestion(value.unit))
            throw Failure(status, *question);
    }
    const units::Pressure pressure{
        number,
        unitOf(value, fallback, units::pressureUnit, units::temperatureUnit, "pressure", pressureUnits, status)};
    if (!std::isfinite(number)) [[unlikely]]
        checkPressure(pressure, value.text.substr(0, value.text.size() - value.unit.size()));
    return pressure;
}

// Both checks run on every line of a batch: the message is only put
// together for a value that is refused.
void checkTemperature(units::Temperature temperature, std::string_view given)
{
    if (inRange(temperature))
        return;
    const auto inUnit = [&](double c) { return significant(units::fromCelsius(c, temperature.unit), 9); };
    refuseRange("temperatures", shortest(temperature.value, given, units::symbol(temperature.unit)),
                inUnit(lowestCelsius), inUnit(highestCelsius) + " " + std::string(units::symbol(temperature.unit)));
}

void checkPressure(units::Pressure pressure, std::string_view given)
{
    if (inRange(pressure))
        return;
    const double lowest = units::toPascal(lowestPressure);
    const double highest = units::toPascal(highestPressure);
    const auto inUnit = [&](double pa) { return significant(units::fromPascal(pa, pressure.unit), 9); };
    refuseRange("pressures", shortest(pressure.value, given, units::symbol(pressure.unit)), inUnit(lowest),
                inUnit(highest) + " " + std::string(units::symbol(pressure.unit)));
}

// A limit written in any unit is in the range, though its conversion may
// land a rounding beyond it (1073.15 K is 800.0000000000001 °C).
bool inRange(units::Temperature temperature)
{
    constexpr double rounding = 1e-9;
    const double celsius = units::toCelsius(temperature);
    return celsius >= lowestCelsius - rounding && celsius <= highestCelsius + rounding;
}

bool inRange(units::Pressure pressure)
{
    constexpr double rounding = 1e-12;
    static const double lowest = units::toPascal(lowestPressure) * (1.0 - rounding);
    static const double highest = units::toPascal(highestPressure) * (1.0 + rounding);
    const double pascal = units::toPascal(pressure);
    return pascal >= lowest && pascal <= highest;
}

std::string joined(const std::vector<std::string> &words, std::string_view last)
{
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i)
        text += std::string(i == 0 ? "" : i + 1 == words.size() ? last : ", ") + words[i];
    return text;
}

std::size_t characters(std::string_view utf8)
{
    const auto continuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
    return utf8.size() - static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), continuation));
}

std::string fixed(double value, int decimals)
{
    char digits[400]; // any double in fixed notation
    return std::string(digits, entryrules::writeFixed(digits, digits + sizeof digits, value, decimals));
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
    std::size_t cut = std::min(text.size(), longest);
    while (cut > 0 && cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return '"' + printable(text.substr(0, cut)) + (cut < text.size() ? "...\"" : "\"");
}

std::string printable(std::string_view text)
{
    std::string result;
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (c == '\r' || c == '\n' || c == '\t')
            result += c == '\r' ? "\\r" : c == '\n' ? "\\n" : "\\t";
        else if (code < 0x20 || code == 0x7F)
            result += {'\\', 'x', "0123456789ABCDEF"[code >> 4], "0123456789ABCDEF"[code & 15]};
        else
            result += c;
    }
    return result;
}

double valueIn(units::Temperature given, units::TemperatureUnit unit)
{
    return given.unit == unit ? given.value : units::fromCelsius(units::toCelsius(given), unit);
}

int decimalsApart(double a, double b)
{
    constexpr int most = 6;
    int decimals = 1;
    while (decimals < most && fixed(a, decimals) == fixed(b, decimals))
        ++decimals;
    return decimals;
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
