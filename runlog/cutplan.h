#pragma once

#include "profiles.h"
#include "units.h"

#include <optional>
#include <vector>

// Before a run: the vapour temperature at which to take each cut at each
// pressure stage, and how far the pressure may rise before a cut's vapour
// gets too hot. aet plan prints it; the Python module returns it.
namespace cutplan {

// The stages of a crude assay: 760, 100, 10, 2, 0.5 and 0.1 mmHg.
extern const std::vector<units::Pressure> standardPressures;

struct Row {
    double aet; // in the plan's unit
    std::vector<double> vapour;
    std::vector<bool> belowRange; // a vapour temperature below what the correlation takes
    // In the unit of the first pressure; nothing when even the lowest
    // pressure is too high.
    std::optional<double> maxPressure;
};

struct Plan {
    units::TemperatureUnit unit;
    std::vector<units::Pressure> pressures;
    std::optional<units::Temperature> maxVapour;
    profiles::Method method;
    std::vector<Row> rows;
};

// The highest pressure, in unit, between 0.001 Torr and the atmosphere at
// which a cut of the given AET boils at no more than ceilingCelsius; nothing
// when even the lowest pressure is too high.
std::optional<double> maxPressure(double aetCelsius, double ceilingCelsius, units::PressureUnit unit,
                                  const profiles::Method &method);

// The plan of cuts (AETs as given) at pressures (at least one),
// temperatures in unit. With maxVapour, each row's highest pressure between
// 0.001 Torr and the atmosphere at which the vapour stays at or below it.
// Throws a data Failure for a maxVapour out of aet's range.
Plan plan(const std::vector<units::Temperature> &cuts, std::vector<units::Pressure> pressures,
          std::optional<units::Temperature> maxVapour, units::TemperatureUnit unit, const profiles::Method &method);

} // namespace cutplan
