#pragma once

#include "units.h"

#include <cstddef>

class LineReader;
class Output;
class Worker;
struct Conversion;

// The batch path: one pair a line in, one result a line out, in order.
//
// A line holds a temperature and a pressure, separated by blanks, a comma,
// or both; each value may carry its unit, straight after the number or
// after blanks ("150 10", "150C,10torr", "302 °F, 1.333 kPa"). Every
// character of code 32 or less counts as a blank, so CRLF line ends and tabs
// need no care. Blank lines are skipped.
namespace batch {

// Converts line after line until the end of the input. At the first bad
// line it writes out what came before and throws Failure (data)
// "line N, column C: ...": everything written stays valid, and no result is
// written for a line after a bad one, so that results and lines never fall
// out of step.
//
// Whatever arrived in one read is converted before the next read, which may
// wait (a person typing, a program waiting for each answer). What arrived
// together, when it is splitFrom bytes or more, is converted in two halves,
// the second on the worker: below that, handing half over would cost more
// than it saves, and a short input never starts a thread.
inline constexpr std::size_t defaultSplitFrom = 16 * 1024;
void convertLines(LineReader &lines, const Conversion &conversion, units::TemperatureUnit temperatureUnit,
                  units::PressureUnit pressureUnit, Output &out, Worker &worker,
                  std::size_t splitFrom = defaultSplitFrom);

} // namespace batch
