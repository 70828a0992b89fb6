#include "cutplan.h"

#include "quantity.h"

namespace cutplan {
namespace {

// The atmosphere, the highest pressure a cut is planned for, written in the
// unit asked for as people write it there (760 Torr, not 760.0001 Torr from
// 760 mmHg).
units::Pressure atmosphereIn(units::PressureUnit unit)
{
    using units::PressureUnit;
    switch (unit) {
    case PressureUnit::torr:
    case PressureUnit::mmHg:
        return {760.0, unit};
    case PressureUnit::mTorr:
    case PressureUnit::micron:
        return {760'000.0, unit};
    default:
        return {units::fromPascal(101325.0, unit), unit};
    }
}

} // namespace

const std::vector<units::Pressure> standardPressures{
    {760, units::PressureUnit::mmHg}, {100, units::PressureUnit::mmHg}, {10, units::PressureUnit::mmHg},
    {2, units::PressureUnit::mmHg},   {0.5, units::PressureUnit::mmHg}, {0.1, units::PressureUnit::mmHg},
};

std::optional<double> maxPressure(double aetCelsius, double ceilingCelsius, units::PressureUnit unit,
                                  const profiles::Method &method)
{
    const units::Pressure lowest{units::fromPascal(units::toPascal(quantity::lowestPressure), unit), unit};
    return profiles::highestPressure(aetCelsius, ceilingCelsius, lowest, atmosphereIn(unit), method);
}

Plan plan(const std::vector<units::Temperature> &cuts, std::vector<units::Pressure> pressures,
          std::optional<units::Temperature> maxVapour, units::TemperatureUnit unit, const profiles::Method &method)
{
    if (maxVapour)
        quantity::checkTemperature(*maxVapour);
    Plan plan{unit, std::move(pressures), maxVapour, method, {}};
    const units::PressureUnit pressureUnit = plan.pressures.front().unit;
    for (const units::Temperature &cut : cuts) {
        const double aet = units::toCelsius(cut);
        Row row{quantity::valueIn(cut, plan.unit), {}, {}, std::nullopt};
        for (const units::Pressure &p : plan.pressures) {
            const double vapour = profiles::observedFromAet(aet, p, plan.method).celsius;
            row.vapour.push_back(units::fromCelsius(vapour, plan.unit));
            row.belowRange.push_back(!quantity::inRange(units::Temperature{vapour, units::TemperatureUnit::celsius}));
        }
        if (plan.maxVapour)
            row.maxPressure = maxPressure(aet, units::toCelsius(*plan.maxVapour), pressureUnit, plan.method);
        plan.rows.push_back(std::move(row));
    }
    return plan;
}

} // namespace cutplan
