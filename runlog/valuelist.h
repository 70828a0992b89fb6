#pragma once

#include "units.h"

#include <string_view>
#include <vector>

// Comma-separated values with optional unit suffixes, as --cuts and
// --pressures take them: "200,300,370" or "700F, 750F".
namespace valuelist {

std::vector<units::Temperature> temperatures(std::string_view list, units::TemperatureUnit fallback);
std::vector<units::Pressure> pressures(std::string_view list, units::PressureUnit fallback);

// The cut points of --cuts as given, or a crude assay's (in °C) when the
// list is empty.
std::vector<units::Temperature> cutPoints(std::string_view list, units::TemperatureUnit fallback);
// Cut points from the lowest up, as a curve keeps its cuts and a summary
// shows them; equal ones stay in the order given.
std::vector<units::Temperature> fromLowest(std::vector<units::Temperature> cuts);
// Yields from 0 to 100 (%), comma-separated; option names the list in a
// refusal ("--points").
std::vector<double> yields(std::string_view list, std::string_view option);
std::vector<double> celsius(const std::vector<units::Temperature> &temperatures);

} // namespace valuelist
