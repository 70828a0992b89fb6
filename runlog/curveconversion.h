#pragma once

#include "curves.h"
#include "profiles.h"
#include "units.h"

#include <optional>
#include <string>
#include <vector>

// A distillation curve converted as aet curve converts it: a D1160 curve
// goes to 10 mmHg, where the procedure works, and back by the AET
// correlation, and a refusal is worded in the curve's own unit. aet prints
// the result; the Python module returns it.
namespace curveconversion {

struct Conversion {
    curves::Kind from;
    curves::Kind to;
    curves::Method method;
    std::optional<profiles::Method> correlation; // for D1160
    std::optional<units::Pressure> at;           // D1160 observed at this pressure; else its points are AETs
};

// The point that the method refused, and why.
struct Refusal {
    double percent;
    std::string message;
};

struct Result {
    std::vector<curves::Point> points; // the converted curve, °C
    std::optional<Refusal> refused;
    // Where the converted curve fails to rise: a warning, in the curve's unit.
    std::optional<std::string> falls;
};

// The curve (°C) converted; a refusal's temperatures are written in unit.
Result convert(const Conversion &c, std::vector<curves::Point> curve, units::TemperatureUnit unit);

} // namespace curveconversion
