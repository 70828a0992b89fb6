#include "units.h"

#include "entryrules.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace units {
namespace {

constexpr double kelvinAtZeroCelsius = 273.15;
constexpr double rankinePerKelvin = 1.8;

struct PressureUnitInfo {
    PressureUnit unit;
    std::string_view symbol;
    double pascal; // of one unit
};

// 1 Torr is 1/760 atm exactly; 1 mmHg is the conventional 13.5951 g/cm³
// column, a little more than 1 Torr. The psi is a pound-force, the pound
// 0.45359237 kg under standard gravity 9.80665 m/s², on a square inch of
// 0.0254 m; the inch of mercury is 25.4 mm of that column (NIST SP 811).
constexpr std::array<PressureUnitInfo, 12> pressureUnits{{
    {PressureUnit::torr, "Torr", 101325.0 / 760.0},
    {PressureUnit::mmHg, "mmHg", pascalPerMmHg},
    {PressureUnit::kPa, "kPa", 1000.0},
    {PressureUnit::pascal, "Pa", 1.0},
    {PressureUnit::mbar, "mbar", 100.0},
    {PressureUnit::hPa, "hPa", 100.0},
    {PressureUnit::bar, "bar", 100000.0},
    {PressureUnit::psia, "psia", 0.45359237 * 9.80665 / (0.0254 * 0.0254)},
    {PressureUnit::inHg, "inHg", 25.4 * pascalPerMmHg},
    {PressureUnit::atm, "atm", 101325.0},
    {PressureUnit::mTorr, "mTorr", 101325.0 / 760.0 / 1000.0},
    {PressureUnit::micron, "\u00B5mHg", pascalPerMmHg / 1000.0},
}};

// Other names of the same units.
constexpr std::array<std::pair<std::string_view, PressureUnit>, 5> pressureAliases{{
    {"millitorr", PressureUnit::mTorr},
    {"micron", PressureUnit::micron},
    {"microns", PressureUnit::micron},
    {"umHg", PressureUnit::micron},
    {"\u03BCmHg", PressureUnit::micron}, // a Greek mu for the micro sign
}};

constexpr std::array<std::pair<TemperatureUnit, std::string_view>, 4> temperatureSymbols{{
    {TemperatureUnit::celsius, "\u00B0C"},
    {TemperatureUnit::fahrenheit, "\u00B0F"},
    {TemperatureUnit::kelvin, "K"},
    {TemperatureUnit::rankine, "\u00B0R"},
}};

// Both tables are in the order of their enumerations, so that a unit finds
// its row at once: conversions run for every line of a batch.
template <class Table, class Unit>
constexpr bool inEnumOrder(const Table &table, Unit Table::value_type::*unit)
{
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].*unit != static_cast<Unit>(i))
            return false;
    }
    return true;
}
static_assert(inEnumOrder(pressureUnits, &PressureUnitInfo::unit));
static_assert(inEnumOrder(temperatureSymbols, &std::pair<TemperatureUnit, std::string_view>::first));

const PressureUnitInfo &info(PressureUnit unit)
{
    return pressureUnits[static_cast<std::size_t>(unit)];
}

} // namespace

bool sameName(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

std::optional<TemperatureUnit> temperatureUnit(std::string_view name)
{
    constexpr std::string_view degree = "\u00B0";
    if (name.starts_with(degree) && name.size() > degree.size())
        name.remove_prefix(degree.size());
    for (const auto &[unit, symbol] : temperatureSymbols) {
        if (sameName(name, symbol.substr(symbol.size() - 1)))
            return unit;
    }
    return std::nullopt;
}

std::optional<PressureUnit> pressureUnit(std::string_view name)
{
    // "mm Hg", "in Hg", "µm Hg": the column's height and its liquid apart.
    std::string joined;
    if (name.size() > 3 && name.ends_with("Hg") && name[name.size() - 3] == ' ') {
        joined = entryrules::trimmed(name.substr(0, name.size() - 3));
        joined += "Hg";
        name = joined;
    }
    for (const PressureUnitInfo &i : pressureUnits) {
        if (sameName(name, i.symbol))
            return i.unit;
    }
    for (const auto &[alias, unit] : pressureAliases) {
        if (sameName(name, alias))
            return unit;
    }
    return std::nullopt;
}

std::string_view symbol(TemperatureUnit unit)
{
    return temperatureSymbols[static_cast<std::size_t>(unit)].second;
}

std::string_view symbol(PressureUnit unit)
{
    return info(unit).symbol;
}

double toCelsius(Temperature temperature)
{
    switch (temperature.unit) {
    case TemperatureUnit::celsius:
        return temperature.value;
    case TemperatureUnit::fahrenheit:
        return entryrules::toCelsius(temperature.value, false);
    case TemperatureUnit::kelvin:
        return temperature.value - kelvinAtZeroCelsius;
    case TemperatureUnit::rankine:
        return temperature.value / rankinePerKelvin - kelvinAtZeroCelsius;
    }
    return temperature.value;
}

double fromCelsius(double celsius, TemperatureUnit unit)
{
    switch (unit) {
    case TemperatureUnit::celsius:
        return celsius;
    case TemperatureUnit::fahrenheit:
        return entryrules::fromCelsius(celsius, false);
    case TemperatureUnit::kelvin:
        return celsius + kelvinAtZeroCelsius;
    case TemperatureUnit::rankine:
        return (celsius + kelvinAtZeroCelsius) * rankinePerKelvin;
    }
    return celsius;
}

double toPascal(Pressure pressure)
{
    return pressure.value * info(pressure.unit).pascal;
}

double fromPascal(double pascal, PressureUnit unit)
{
    return pascal / info(unit).pascal;
}

} // namespace units
