#include "correlation.h"

#include <cmath>

namespace correlation {
namespace {

constexpr double atmospheresPerTorr = 1.0 / 760.0;

// At and below this pressure (Torr) the window's low-pressure terms apply.
constexpr double lowPressureLimitTorr = 2.0;

// The window's factor: numerator N = n0 - L and denominator D = d0 - d1 * L,
// where L is log10 of the pressure in atmospheres, are the published terms
// moved to atmospheres, and the offset takes the numerator's rest.
struct AtmosphereTerms {
    double n0;
    double d0;
    double d1;
};
constexpr AtmosphereTerms aboveLowPressure{3.877, 2387.262, 95.76};
constexpr AtmosphereTerms atLowPressure{4.741, 2876.663, 43.0};
constexpr double factorOffset = 0.0002867;

// Terms of the temperature equation that both directions solve.
constexpr double aetScale = 748.1;
constexpr double factorWeight = 0.3861;
constexpr double reciprocalOffset = 0.00051606;

} // namespace

double windowFactor(double pressureTorr)
{
    const double logAtm = std::log10(pressureTorr * atmospheresPerTorr);
    const AtmosphereTerms &t = pressureTorr > lowPressureLimitTorr ? aboveLowPressure : atLowPressure;
    const double numerator = t.n0 - logAtm;
    const double denominator = t.d0 - t.d1 * logAtm;
    return numerator / denominator - factorOffset;
}

double aetFromAbsolute(double factorA, double absolute)
{
    const double reciprocal = 1.0 / absolute;
    const double d = factorWeight * factorA + reciprocal - reciprocalOffset;
    return aetScale * factorA / d;
}

double absoluteFromAet(double factorA, double aetAbsolute)
{
    return aetAbsolute / (aetScale * factorA + reciprocalOffset * aetAbsolute - factorWeight * factorA * aetAbsolute);
}

double aetFromActual(double actualCelsius, double pressureTorr)
{
    return aetFromAbsolute(windowFactor(pressureTorr), actualCelsius + windowKelvinOffset) - windowKelvinOffset;
}

double actualFromAet(double aetCelsius, double pressureTorr)
{
    return absoluteFromAet(windowFactor(pressureTorr), aetCelsius + windowKelvinOffset) - windowKelvinOffset;
}

double factor(double pressureMmHg, const FactorTerms &terms)
{
    const double logP = std::log10(pressureMmHg);
    return (terms.a - terms.b * logP) / (terms.c - terms.d * logP);
}

} // namespace correlation
