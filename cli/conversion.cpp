#include "conversion.h"

#include "entryrules.h"
#include "output.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

// Room for any double in fixed notation, and then for a blank, the longest
// unit symbol and the line break.
constexpr std::size_t longestNumber = 400;
constexpr std::size_t longestUnitAndBreak = 8;

nlohmann::ordered_json valueObject(double value, std::string_view unit)
{
    return {{"value", value}, {"unit", unit}};
}

} // namespace

void Conversion::write(units::Temperature given, units::Pressure at, Output &out) const
{
    const units::TemperatureUnit unit = to.value_or(given.unit);
    const double celsius = units::toCelsius(given);
    const profiles::Result result = direction == Direction::toAet ? profiles::aetFromObserved(celsius, at, method)
                                                                  : profiles::observedFromAet(celsius, at, method);
    const double value = units::fromCelsius(result.celsius, unit);
    if (json) {
        const nlohmann::ordered_json line{
            {"value", value},
            {"unit", units::symbol(unit)},
            {"profile", profiles::name(method.profile)},
            {"branch", profiles::name(result.branch)},
            {"k", method.watsonK ? nlohmann::ordered_json(*method.watsonK) : nlohmann::ordered_json()},
            {"temperature", valueObject(given.value, units::symbol(given.unit))},
            {"pressure", valueObject(at.value, units::symbol(at.unit))},
        };
        out.append(line.dump());
        out.append("\n");
        return;
    }
    char *const first = out.room(longestNumber + longestUnitAndBreak);
    char *end = entryrules::writeFixed(first, first + longestNumber, value, digits);
    *end++ = ' ';
    const std::string_view symbol = units::symbol(unit);
    end = std::copy(symbol.begin(), symbol.end(), end);
    *end++ = '\n';
    out.advance(end);
}
