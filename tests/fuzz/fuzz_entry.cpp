// Commits fuzzer-made entries through the core's entry operation, as the
// window's Enter key and the command line do, and then computes the third
// value, checking what must hold whatever was typed or pasted.
//
// Input layout, chosen so that mutations keep both entries and the units in
// play at once:
//   byte 0  bit 0: °F instead of °C; bit 1: kPa instead of Torr;
//           bit 2: the temperature goes into the AET box instead of the
//           temperature box; bit 3: the entries are UTF-8 bytes, as a
//           command line passes them, instead of UTF-16 (the other bits are
//           ignored)
//   byte 1  length of the temperature entry in code units
//   rest    the code units (UTF-16LE, or bytes): the temperature entry, then
//           the pressure entry (with UTF-16 an odd last byte is ignored)

#include "entryrules.h"
#include "fuzzcheck.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The text that must be committed, decided on the typed code units
// themselves and independently of the core's reading; nothing when the entry
// must not be committed.
template <class Char>
std::optional<std::string> committedText(std::basic_string_view<Char> typed)
{
    std::size_t first = 0;
    std::size_t end = typed.size();
    while (first < end && static_cast<unsigned long>(typed[first]) <= ' ')
        ++first;
    while (end > first && static_cast<unsigned long>(typed[end - 1]) <= ' ')
        --end;
    const std::basic_string_view<Char> text = typed.substr(first, end - first);
    if (text.size() >= entryrules::entryBufferSize)
        return std::nullopt;
    std::string ascii;
    for (const Char c : text) {
        const auto code = static_cast<unsigned long>(c);
        if (!(code == '-' || code == '.' || (code >= '0' && code <= '9')))
            return std::nullopt;
        ascii.push_back(static_cast<char>(code));
    }
    const auto minuses = std::count(ascii.begin(), ascii.end(), '-');
    const auto points = std::count(ascii.begin(), ascii.end(), '.');
    const bool grammar = minuses <= 1 && (minuses == 0 || ascii.front() == '-') && points <= 1;
    if (!grammar || std::ssize(ascii) == minuses + points)
        return std::nullopt;
    return ascii;
}

// strtod rather than the core's from_chars, so the two readings are
// independent; the fuzzer never calls setlocale, so this is the C locale.
double reference(const std::string &text)
{
    return std::strtod(text.c_str(), nullptr);
}

void checkShown(const std::string &shown, double value, int decimals)
{
    check(shown.size() < entryrules::entryBufferSize, "shown text fits the window's buffer");
    // Only these characters, so no "nan", "inf" or exponent either.
    check(shown.find_first_not_of(" -.0123456789") == std::string::npos, "shown text is a plain number");
    check(shown.starts_with(' '), "shown text starts with a blank");
    const auto point = shown.find('.');
    check(point != std::string::npos && shown.size() - point - 1 == static_cast<std::size_t>(decimals),
          "shown text has the unit's number of decimals");
    const double halfLastPlace = 0.5 * std::pow(10.0, -decimals);
    check(std::abs(reference(shown) - value) <= halfLastPlace + 1e-9 * std::max(1.0, std::abs(value)),
          "shown text reads back as the value rounded");
    if (shown.find_first_of("123456789") == std::string::npos)
        check(shown.find('-') == std::string::npos, "a shown zero has no minus sign");
}

enum class Box { temperature, pressure };

// One Enter in a box. Returns the committed value, or nothing when the entry
// is not committed.
template <class Char>
std::optional<double> enter(std::basic_string_view<Char> typed, Box box, bool firstUnit)
{
    const entryrules::Range &range = box == Box::temperature ? entryrules::temperatureRange(firstUnit)
                                                             : entryrules::pressureRange(firstUnit);
    const std::optional<double> value = entryrules::readEntry(typed, range);
    const std::optional<std::string> expected = committedText(typed);
    check(value.has_value() == expected.has_value(), "committed exactly when numeric and fitting the buffer");
    if (!value)
        return std::nullopt;

    const double typedValue = reference(*expected);
    check(std::isfinite(*value), "committed value is finite");
    check(range.lowerReplacement <= *value && *value <= range.upper, "committed value lies in its range");
    // A misreading that still lands in range would otherwise go unseen.
    if (typedValue > range.upper)
        check(*value == range.upper, "a value above the range shows the upper limit");
    else if (typedValue < range.lowerTest)
        check(*value == range.lowerReplacement, "a value below the range shows the lower limit");
    else
        check(*value == typedValue, "a value in range is kept as typed");

    if (box == Box::temperature)
        checkShown(entryrules::formatTemperature(*value), *value, 1);
    else
        checkShown(entryrules::formatPressure(*value), *value, *value < 1.0 ? 3 : 1);
    return value;
}

// The third value once a temperature (or AET) and a pressure are committed.
void computeThird(double given, double pressure, entryrules::DisplayUnits units, bool isAet)
{
    const auto forward = isAet ? entryrules::actualInDisplayUnits : entryrules::aetInDisplayUnits;
    const auto backward = isAet ? entryrules::aetInDisplayUnits : entryrules::actualInDisplayUnits;
    const double computed = forward(given, pressure, units);
    check(std::isfinite(computed), "computed value is finite");
    const double back = backward(computed, pressure, units);
    check(std::abs(back - given) <= 1e-9 * std::max(1.0, std::abs(given)),
          "the two directions of the correlation undo each other");
    checkShown(entryrules::formatTemperature(computed), computed, 1);
}

template <class Char>
void commitBoth(std::basic_string_view<Char> all, std::size_t temperatureLength, entryrules::DisplayUnits units,
                bool isAet)
{
    const auto temperatureText = all.substr(0, temperatureLength);
    const auto pressureText = all.substr(temperatureText.size());
    const auto temperature = enter(temperatureText, Box::temperature, units.inCelsius);
    const auto pressure = enter(pressureText, Box::pressure, units.inTorr);
    if (temperature && pressure)
        computeThird(*temperature, *pressure, units, isAet);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const entryrules::DisplayUnits units{(data[0] & 1) == 0, (data[0] & 2) == 0};
    const bool isAet = (data[0] & 4) != 0;
    const bool utf8 = (data[0] & 8) != 0;
    const std::size_t temperatureLength = data[1];

    if (utf8) {
        const std::string_view bytes(reinterpret_cast<const char *>(data + 2), size - 2);
        commitBoth(bytes, temperatureLength, units, isAet);
        return 0;
    }
    std::u16string codeUnits;
    for (std::size_t i = 2; i + 1 < size; i += 2)
        codeUnits.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
    commitBoth(std::u16string_view(codeUnits), temperatureLength, units, isAet);
    return 0;
}
