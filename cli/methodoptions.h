#pragma once

#include "profiles.h"
#include "units.h"

#include <optional>
#include <string>

namespace CLI {
class App;
}

// The options that every computing command shares: the form of the
// correlation, the K correction, and the units of values given without one.
class MethodOptions
{
public:
    void addTo(CLI::App &command);

    // Each throws Failure (usage) for a value it does not know, with a
    // message that names it.
    profiles::Method method() const;
    units::TemperatureUnit temperatureUnit() const;
    units::PressureUnit pressureUnit() const;

private:
    std::string profile_ = "window";
    std::optional<std::string> k_; // as given; read by method()
    std::string temperatureUnit_ = "C";
    std::string pressureUnit_ = "torr";
};
