#pragma once

#include <optional>
#include <string_view>

// Temperatures and pressures that carry their unit, so that a number is
// converted once, where it enters or leaves, and never read in the wrong unit.
namespace units {

enum class TemperatureUnit { celsius, fahrenheit, kelvin, rankine };
enum class PressureUnit { torr, mmHg, kPa, pascal, mbar, hPa, bar, psia, inHg, atm, mTorr, micron };

struct Temperature {
    double value;
    TemperatureUnit unit;
};

struct Pressure {
    double value;
    PressureUnit unit;
};

// Units by their names as people write them, case-insensitive: "C", "°C",
// "F", "K", "R" (Rankine); "torr", "mmHg" (also "mm Hg", as the ASTM
// methods write it), "kPa", "Pa", "mbar", "hPa", "bar", "psia", "inHg",
// "atm", and below 1 mmHg, where vacuum gauges read, "mTorr" and "micron"
// (µmHg). "psi" alone is no unit here: it may be gauge or absolute.
std::optional<TemperatureUnit> temperatureUnit(std::string_view name);
std::optional<PressureUnit> pressureUnit(std::string_view name);

// Whether two names are the same letters, upper and lower case alike.
bool sameName(std::string_view a, std::string_view b);

// The symbol to print, in UTF-8: "°C", "°F", "K", "°R"; "Torr", "mmHg",
// ..., "µmHg".
std::string_view symbol(TemperatureUnit unit);
std::string_view symbol(PressureUnit unit);

// Temperature conversions; °F goes through the same arithmetic as the
// window's, so both print the same digits.
double toCelsius(Temperature temperature);
double fromCelsius(double celsius, TemperatureUnit unit);

// The conventional millimetre of mercury (a 13.5951 g/cm³ column under
// standard gravity), a little more than the Torr's 101325/760 Pa.
inline constexpr double pascalPerMmHg = 133.322387415;

// Pressure in pascals, by the exact definition of each unit.
double toPascal(Pressure pressure);
double fromPascal(double pascal, PressureUnit unit);

} // namespace units
