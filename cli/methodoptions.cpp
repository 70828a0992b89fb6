#include "methodoptions.h"

#include "quantity.h"

#include <CLI/CLI.hpp>

namespace {

// Watson K runs from about 10 (naphthenic, aromatic) to 13 (paraffinic);
// beyond this span the correction was never fitted.
constexpr double lowestK = 8.0;
constexpr double highestK = 16.0;

} // namespace

void MethodOptions::addTo(CLI::App &command)
{
    command.add_option("--profile", profile_, "Form of the correlation: window, astm or api (default: window)")
        ->check(CLI::IsMember({"window", "astm", "api"}))
        ->option_text("NAME");
    command.add_option_function<double>("--k", [this](double k) { k_ = k; },
                                        "Correct for the Watson characterization factor K (8 to 16)")
        ->check(CLI::Range(lowestK, highestK))
        ->option_text("K");
    command.add_option("--temp-unit", temperatureUnit_, "Unit of temperatures given without one: C, F, K or R (default: C)")
        ->option_text("UNIT");
    command.add_option("--pressure-unit", pressureUnit_,
                       "Unit of pressures given without one: torr, mmHg, kPa, Pa, mbar, hPa, bar, psia, inHg or atm "
                       "(default: torr)")
        ->option_text("UNIT");
}

profiles::Method MethodOptions::method() const
{
    return {*profiles::profileNamed(profile_), k_};
}

units::TemperatureUnit MethodOptions::temperatureUnit() const
{
    return quantity::temperatureUnitNamed(temperatureUnit_);
}

units::PressureUnit MethodOptions::pressureUnit() const
{
    return quantity::pressureUnitNamed(pressureUnit_);
}
