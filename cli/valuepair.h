#pragma once

#include "failure.h"
#include "units.h"

#include <cstddef>
#include <string_view>

// A temperature and a pressure as one line of a batch or the arguments of
// a conversion write them: separated by blanks, a comma, or both; each
// value may carry its unit, straight after the number or after blanks
// ("150 10", "150C,10torr", "302 °F, 1.333 kPa", "150 10 mm Hg"). Every
// character of code 32 or less counts as a blank, so CRLF line ends and tabs
// need no care.
namespace valuepair {

struct Pair {
    units::Temperature temperature;
    units::Pressure pressure;
};

// What is wrong with a line, and where in it: the batch names the column.
class BadValue : public Failure
{
public:
    BadValue(Status status, const std::string &message, std::size_t position, bool missing = false)
        : Failure(status, message),
          position(position),
          missing(missing)
    { }

    std::size_t position;
    bool missing; // the line ended where the value should be
};

// Reads a line into pair and checks its values against aet's ranges.
// Returns false for a blank line; throws BadValue for a bad one, with
// malformed as the status of a value that is no value at all (a value out
// of range is bad data). The values are written where they are kept rather
// than returned: a copy of what was just written stalls the processor.
bool read(std::string_view line, units::TemperatureUnit temperatureUnit, units::PressureUnit pressureUnit, Pair &pair,
          Failure::Status malformed = Failure::data);

} // namespace valuepair
