#pragma once

#include <optional>
#include <string_view>

// Amounts of distillate, by mass or by volume, and their share of the charge.
namespace distillate {

enum class Basis { mass, volume };

struct AmountUnit {
    std::string_view symbol; // "g", "kg", "mL", "L"
    Basis basis;
    double perBaseUnit; // grams or millilitres in one of it
};

// "g", "kg", "mL", "L" (also "ml", "l"), case-insensitive.
std::optional<AmountUnit> amountUnit(std::string_view name);

// The basis a percentage names: "wt%", "mass%", "m/m%" by mass, "vol%",
// "lv%", "v/v%" by volume (case-insensitive); nothing for a bare "%" or
// anything else.
std::optional<Basis> percentBasis(std::string_view name);
bool isPercent(std::string_view name);

std::string_view name(Basis basis);

struct Amount {
    double value;
    AmountUnit unit;
};

// amount as a percentage of charge; both of one basis.
double percentOf(Amount amount, Amount charge);

} // namespace distillate
