#pragma once

#include "curves.h"
#include "units.h"

#include <cstdio>
#include <string>
#include <vector>

// A distillation curve as a person gives it: PERCENT:TEMPERATURE points on
// a command line, or a CSV file with a percentage and a temperature column.
namespace curveinput {

// A curve as given: in °C, as shown (in the unit of the first point, which
// the results take), and where each point stands in a file (line 0 for the
// command line), for messages.
struct Given {
    std::vector<curves::Point> points;
    std::vector<double> shown;
    std::vector<long> lines;
    std::string file;
    units::TemperatureUnit unit = units::TemperatureUnit::celsius;

    void add(double percent, units::Temperature t, long line);
};

// "10:62", "95:195F": a percentage without a unit, a colon, a temperature
// (in fallback where it names no unit).
Given fromPoints(const std::vector<std::string> &points, units::TemperatureUnit fallback);

// A CSV file: a column whose name has "%", "percent", "vol" or "wt" in it,
// one with "temp", "d86", "d2887", "d1160", "tbp" or "aet" (of several, the
// one that names kind, the curve given), its unit in brackets or fallback.
// read() takes it open, named name for messages.
Given fromFile(const std::string &path, units::TemperatureUnit fallback, curves::Kind kind);
Given read(std::FILE *file, const std::string &name, units::TemperatureUnit fallback, curves::Kind kind);

} // namespace curveinput
