#pragma once

#include "distillate.h"
#include "failure.h"
#include "units.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Values as a user writes them: a number with an optional unit suffix,
// "150", "302F", "10kPa", "-5.5 °C", "1.5e-3 Torr" (digits, one point, a
// leading sign, an exponent). Problems are thrown as
// Failure with the offending text quoted, so that every command words them
// alike.
namespace quantity {

// A value's text taken apart: the number is everything up to the first
// character that cannot belong to one, the unit what follows.
struct Parts {
    std::string_view text;        // the whole value, as messages quote it
    std::optional<double> number; // nothing when the text does not start with one
    std::string_view unit;        // empty when there is none
    bool glued;                   // no blank between the number and the unit
};

// A value given on its own, as an argument is: all after the number is its
// unit.
Parts parts(std::string_view text);
// The value that starts at first in a line of values. Words end at a blank
// or a comma; the unit is the rest of the number's word or, when the number
// stands alone, the next word if that cannot start a number ("150 °C").
Parts partsAt(std::string_view line, std::size_t first);
// The first position from position on that holds no blank (a character of
// code 32 or less), or the line's end.
std::size_t skipBlanks(std::string_view line, std::size_t position);

units::Temperature readTemperature(const Parts &value, units::TemperatureUnit fallback,
                                   Failure::Status status = Failure::usage);
units::Pressure readPressure(const Parts &value, units::PressureUnit fallback, Failure::Status status = Failure::usage);
inline units::Temperature readTemperature(std::string_view text, units::TemperatureUnit fallback,
                                          Failure::Status status = Failure::usage)
{
    return readTemperature(parts(text), fallback, status);
}
inline units::Pressure readPressure(std::string_view text, units::PressureUnit fallback,
                                    Failure::Status status = Failure::usage)
{
    return readPressure(parts(text), fallback, status);
}

// A positive amount with its unit, as a charge is given: "500g", "1.5 kg",
// "750mL"; nothing for any other text.
std::optional<distillate::Amount> readAmount(std::string_view text);

// A unit given alone, as to --temp-unit or --to.
units::TemperatureUnit temperatureUnitNamed(std::string_view name);
// What those say of a name that is no unit, for callers with their own way
// of saying where it stood.
std::string unknownTemperatureUnit(std::string_view name);
std::string unknownPressureUnit(std::string_view name);
units::PressureUnit pressureUnitNamed(std::string_view name);

// The lowest pressure aet takes, and the lowest a still is planned for.
inline constexpr units::Pressure lowestPressure{0.001, units::PressureUnit::torr};

// The ranges aet works in: temperatures (observed and AET) from 0 to 800 °C,
// pressures from 0.001 Torr to 5 atm. A value outside is refused, never
// held to the limit; the message gives the range in the value's own unit.
// given: the value's text, which the message quotes for a value beyond any
// number (a thousand digits read as infinity); without it, the message
// quotes the number's own text ("nan", "inf").
void checkTemperature(units::Temperature temperature, std::string_view given = {});
void checkPressure(units::Pressure pressure, std::string_view given = {});
// The same ranges as a test alone, cheap enough for every row of a long file.
bool inRange(units::Temperature temperature);
bool inRange(units::Pressure pressure);

// Words in a list as a sentence writes them: "a", "a and b", "a, b and c"
// ("a, b or c" with " or " as the last link).
std::string joined(const std::vector<std::string> &words, std::string_view last = " and ");

// The characters of a UTF-8 text as a terminal shows them: "°C" is two,
// though the degree sign takes two bytes.
std::size_t characters(std::string_view utf8);

// value in fixed notation with the given decimals, in the C locale, and no
// minus sign on a value that rounds to zero ("289.1").
std::string fixed(double value, int decimals);

// The shortest text that reads back as value ("0.5", "760", "289.0641..."),
// and value to the given significant digits, trailing zeros dropped.
std::string roundTrip(double value);
std::string significant(double value, int digits);

// The decimals the window shows: one for a temperature, one for a pressure
// of 1 or more and three below.
int temperatureDecimals();
int pressureDecimals(double value);

// A text as messages quote it: in double quotes, cut short when long (a
// whole bad line may be one value), never inside a UTF-8 character, and
// with control characters written as escapes ("\r", "\x1B"), never sent
// raw to a terminal.
std::string quoted(std::string_view text);
// A text, a file's name say, with its control characters written as those
// escapes, for a message to print whole.
std::string printable(std::string_view text);

// A temperature in unit: as it was given when that is its unit, so that a
// value echoed back reads as the user wrote it (400 °F, not
// 400.00000000000006 °F after a trip through °C).
double valueIn(units::Temperature given, units::TemperatureUnit unit);

// The decimals, one at least and six at most, that two values need to read
// apart: a fall of 0.01 K is not a fall from 289.1 to 289.1.
int decimalsApart(double a, double b);

// "289.1 °C", "0.500 Torr".
std::string text(units::Temperature temperature, int decimals);
std::string text(units::Pressure pressure, int decimals);

} // namespace quantity
