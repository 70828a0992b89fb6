#pragma once

#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The rules that stand between what the user types and the correlation:
// which texts are numbers, how they are read, the range of each entry, the
// conversions into °C and Torr and back, and how numbers are written. Every
// front end reads an entry and computes the third value through the
// operations at the end of this header, so that they all agree to the digit.
// Numbers are read and written in the C locale whatever the process locale
// is, so a German desktop still sees "21.5" and not "21,5".
namespace entryrules {

// An entry of this many characters or more is no number. The window's
// working buffer has this size, so that any committed text fits it with its
// terminator.
inline constexpr std::size_t entryBufferSize = 64;

// Removes every character with a code of 32 or less (blanks, line breaks,
// other control characters) from both ends.
template <class Char>
std::basic_string_view<Char> trimmed(std::basic_string_view<Char> text)
{
    const auto isBlank = [](Char c) { return static_cast<unsigned long>(c) <= 32; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Optional leading minus, digits with at most one point, at least one digit.
// No blanks, no '+', no exponent, no NUL.
bool isNumeric(std::string_view text);

// Reads a text that isNumeric accepted.
double readNumber(std::string_view text);

// Both at once, in one pass over the text, for readers that see many
// numbers: the value of a numeric text, or nothing for any other.
std::optional<double> numberValue(std::string_view text);

// The number at the start of a text, for readers that find where a number
// ends by reading it: size is how many characters the grammar took (a
// minus, digits, a point, digits), and when they hold a digit, value is
// theirs, else NaN. Two plain members, which a call returns in registers: a
// reader of millions of numbers then never waits for one to go through
// memory before it can use the other.
struct NumberPrefix {
    double value;
    std::size_t size;

    bool hasDigits() const { return !std::isnan(value); }
};
NumberPrefix numberPrefix(std::string_view text);

struct Range {
    double lowerTest;        // a value not >= this is too low...
    double lowerReplacement; // ...and is replaced by this
    double upper;            // a value > this is replaced by it
};

// Ranges in the display unit: °C or °F for temperatures and AETs alike,
// Torr or kPa for the pressure.
const Range &temperatureRange(bool inCelsius);
const Range &pressureRange(bool inTorr);
double limited(double value, const Range &range);

// Conversions between the display units and the correlation's °C and Torr.
double toTorr(double pressure, bool inTorr);
double toCelsius(double temperature, bool inCelsius);
double fromCelsius(double celsius, bool inCelsius);

// Unit captions as the window shows them: Latin-1, "\xB0" is the degree sign.
const char *temperatureCaption(bool inCelsius);
const char *pressureCaption(bool inTorr);
// The same captions in UTF-8, for every other front end.
std::string_view temperatureCaptionUtf8(bool inCelsius);
std::string_view pressureCaptionUtf8(bool inTorr);

// Writes value like printf(" %6.<decimals>f"), except that a value rounding
// to zero is written without a minus sign.
std::string formatFixed(double value, int decimals);

// The same number without the padding, written into [first, last) as
// std::to_chars does, for front ends that write many numbers into one buffer.
// Returns the end of what it wrote, or first when the number does not fit.
char *writeFixed(char *first, char *last, double value, int decimals);

// The display formats of a temperature (also a computed one) and a pressure.
std::string formatTemperature(double value);
std::string formatPressure(double value);

// --- Operations ------------------------------------------------------------

// Commits an entry as Enter does: the text, trimmed, must be shorter than
// entryBufferSize and numeric; its value is then held to the range. Returns
// nothing for a text that is not committed. The window passes UTF-16 as its
// boxes hold it; a command line passes UTF-8. Either way a character outside
// ASCII can never be part of a number.
std::optional<double> readEntry(std::u16string_view text, const Range &range);
std::optional<double> readEntry(std::string_view utf8, const Range &range);

struct DisplayUnits {
    bool inCelsius; // temperatures and AETs in °C, else °F
    bool inTorr;    // pressures in Torr, else kPa
};

// The third value, in the display units: the AET of a committed temperature
// and pressure, or the temperature to expect from a committed AET and
// pressure. Not limited to any range.
double aetInDisplayUnits(double temperature, double pressure, DisplayUnits units);
double actualInDisplayUnits(double aet, double pressure, DisplayUnits units);

} // namespace entryrules
