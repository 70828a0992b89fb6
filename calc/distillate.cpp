#include "distillate.h"

#include "units.h"

#include <algorithm>
#include <array>
#include <utility>

namespace distillate {
namespace {

constexpr std::array<AmountUnit, 4> amountUnits{{
    {"g", Basis::mass, 1.0},
    {"kg", Basis::mass, 1000.0},
    {"mL", Basis::volume, 1.0},
    {"L", Basis::volume, 1000.0},
}};

constexpr std::array<std::pair<std::string_view, Basis>, 6> percentNames{{
    {"wt%", Basis::mass},
    {"mass%", Basis::mass},
    {"m/m%", Basis::mass},
    {"vol%", Basis::volume},
    {"lv%", Basis::volume},
    {"v/v%", Basis::volume},
}};

} // namespace

std::optional<AmountUnit> amountUnit(std::string_view name)
{
    for (const AmountUnit &unit : amountUnits) {
        if (units::sameName(name, unit.symbol))
            return unit;
    }
    return std::nullopt;
}

std::optional<Basis> percentBasis(std::string_view name)
{
    for (const auto &[percent, basis] : percentNames) {
        if (units::sameName(name, percent))
            return basis;
    }
    return std::nullopt;
}

bool isPercent(std::string_view name)
{
    return name == "%" || percentBasis(name).has_value();
}

std::string_view name(Basis basis)
{
    return basis == Basis::mass ? "mass" : "volume";
}

double percentOf(Amount amount, Amount charge)
{
    return 100.0 * (amount.value * amount.unit.perBaseUnit) / (charge.value * charge.unit.perBaseUnit);
}

} // namespace distillate
