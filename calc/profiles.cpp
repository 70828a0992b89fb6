#include "profiles.h"

#include "characterization.h"
#include "correlation.h"
#include "entryrules.h"

#include <array>
#include <cmath>
#include <numeric>
#include <utility>

namespace profiles {
namespace {

using units::PressureUnit;
using units::TemperatureUnit;

constexpr double atmosphereMmHg = 760.0;
constexpr double lowBranchLimitMmHg = 2.0;
constexpr double pascalPerTorr = 101325.0 / 760.0;

constexpr std::array<std::pair<Profile, std::string_view>, 3> profileNames{{
    {Profile::window, "window"},
    {Profile::astm, "astm"},
    {Profile::api, "api"},
}};

// A pressure within a part per million of a branch's boundary is on it: 2
// Torr is 1.4e-7 below 2 mmHg, and a gauge in Torr at the boundary means the
// method's value there, not the other branch's.
double onBoundary(double mmHg)
{
    constexpr double partPerMillion = 1e-6;
    for (const double boundary : {lowBranchLimitMmHg, atmosphereMmHg}) {
        if (std::abs(mmHg - boundary) <= boundary * partPerMillion)
            return boundary;
    }
    return mmHg;
}

// The absolute temperature that each profile's equation was written with.
double kelvinOffset(Profile profile)
{
    switch (profile) {
    case Profile::window:
        return 273.0;
    case Profile::astm:
        return 273.1;
    case Profile::api:
        return 273.15; // 459.67 °R
    }
    return 273.15;
}

const correlation::FactorTerms &terms(Branch branch)
{
    switch (branch) {
    case Branch::low:
        return correlation::lowPressureTerms;
    case Branch::middle:
        return correlation::middlePressureTerms;
    case Branch::high:
        return correlation::highPressureTerms;
    }
    return correlation::middlePressureTerms;
}

// The window computes below 760 Torr in its own form; everything else is
// the published form with the profile's offset.
bool windowForm(Profile profile, Branch branch)
{
    return profile == Profile::window && branch != Branch::high;
}

// The share of the correction at a boiling point: none up to 200 °F, all of
// it from 400 °F, in proportion between.
double correctionShare(double boilingF)
{
    constexpr double from = 200.0;
    constexpr double to = 400.0;
    if (boilingF <= from)
        return 0.0;
    return boilingF >= to ? 1.0 : (boilingF - from) / (to - from);
}

double fullCorrection(double mmHg, double k)
{
    return 2.5 * (k - 12.0) * std::log10(mmHg / atmosphereMmHg);
}

// The largest x in [lo, hi] for which holds(x), to the last bit, where holds
// is true at lo, false at hi, and changes once between.
template <class Predicate>
double lastHolding(double lo, double hi, Predicate holds)
{
    for (;;) {
        const double mid = std::midpoint(lo, hi);
        if (mid == lo || mid == hi)
            return lo;
        (holds(mid) ? lo : hi) = mid;
    }
}

double gravityK(double boilingF, double specificGravity)
{
    return characterization::watsonK(units::toCelsius({boilingF, TemperatureUnit::fahrenheit}), specificGravity);
}

// The corrected boiling point in °F from the uncorrected, by whichever K the
// method has, and back.
double corrected(const Method &method, double uncorrectedF, double mmHg)
{
    return method.watsonK ? correctedForK(uncorrectedF, mmHg, *method.watsonK)
                          : correctedForGravity(uncorrectedF, mmHg, *method.specificGravity);
}

double uncorrected(const Method &method, double correctedF, double mmHg)
{
    const double k = method.watsonK ? *method.watsonK : gravityK(correctedF, *method.specificGravity);
    return uncorrectedForK(correctedF, mmHg, k);
}

} // namespace

std::optional<Profile> profileNamed(std::string_view name)
{
    for (const auto &[profile, profileName] : profileNames) {
        if (name == profileName)
            return profile;
    }
    return std::nullopt;
}

std::string_view name(Profile profile)
{
    for (const auto &[p, profileName] : profileNames) {
        if (p == profile)
            return profileName;
    }
    return {};
}

std::string_view name(Branch branch)
{
    switch (branch) {
    case Branch::low:
        return "low";
    case Branch::middle:
        return "middle";
    case Branch::high:
        return "high";
    }
    return {};
}

double correlationPressure(units::Pressure pressure, Profile profile)
{
    if (profile != Profile::window)
        return onBoundary(units::toPascal(pressure) / units::pascalPerMmHg);
    // The window knows Torr and kPa, with 1 kPa = 7.502 Torr; the metric
    // units keep that factor so that 1000 Pa and 1 kPa agree.
    switch (pressure.unit) {
    case PressureUnit::torr:
    case PressureUnit::mmHg:
        return pressure.value;
    case PressureUnit::mTorr:
    case PressureUnit::micron:
        return pressure.value / 1000.0;
    case PressureUnit::kPa:
        return entryrules::toTorr(pressure.value, false);
    case PressureUnit::pascal:
    case PressureUnit::mbar:
    case PressureUnit::hPa:
    case PressureUnit::bar:
        return entryrules::toTorr(units::toPascal(pressure) / 1000.0, false);
    case PressureUnit::atm:
        return pressure.value * atmosphereMmHg;
    case PressureUnit::psia:
    case PressureUnit::inHg:
        break;
    }
    return units::toPascal(pressure) / pascalPerTorr;
}

Branch branch(double mmHg, Profile profile)
{
    const bool low = profile == Profile::window ? mmHg <= lowBranchLimitMmHg : mmHg < lowBranchLimitMmHg;
    if (low)
        return Branch::low;
    return mmHg <= atmosphereMmHg ? Branch::middle : Branch::high;
}

double correctedForK(double uncorrectedF, double mmHg, double k)
{
    // Tb - c f(Tb) = Tb' rises with Tb (c stays well below 200 °F), so it has
    // one solution, on whichever piece of f it lies.
    const double c = fullCorrection(mmHg, k);
    if (correctionShare(uncorrectedF) == 0.0)
        return uncorrectedF;
    if (correctionShare(uncorrectedF + c) == 1.0)
        return uncorrectedF + c;
    return (uncorrectedF - c) / (1.0 - c / 200.0);
}

double uncorrectedForK(double correctedF, double mmHg, double k)
{
    return correctedF - fullCorrection(mmHg, k) * correctionShare(correctedF);
}

// K grows with Tb, but so slowly (as its cube root) that Tb - c(K(Tb)) f(Tb)
// still rises with Tb for any density a petroleum fraction has, so it meets
// Tb' once: below 200 °F at Tb' itself, above in a bracket widened from Tb'
// until it holds the root, and then closed to the last bit.
double correctedForGravity(double uncorrectedF, double mmHg, double specificGravity)
{
    if (!std::isfinite(uncorrectedF) || correctionShare(uncorrectedF) == 0.0)
        return uncorrectedF;
    const auto notAbove = [&](double correctedF) {
        return uncorrectedForK(correctedF, mmHg, gravityK(correctedF, specificGravity)) <= uncorrectedF;
    };
    double lo = uncorrectedF;
    for (double step = 1.0; !notAbove(lo); step *= 2.0)
        lo -= step;
    double hi = uncorrectedF;
    for (double step = 1.0; notAbove(hi); step *= 2.0)
        hi += step;
    return lastHolding(lo, hi, notAbove);
}

std::optional<double> watsonK(const Method &method, double aetCelsius)
{
    if (method.specificGravity)
        return characterization::watsonK(aetCelsius, *method.specificGravity);
    return method.watsonK;
}

AtPressure::AtPressure(units::Pressure pressure, const Method &method)
    : method_(method),
      mmHg_(correlationPressure(pressure, method.profile)),
      branch_(branch(mmHg_, method.profile))
{
    if (windowForm(method.profile, branch_)) {
        factor_ = correlation::windowFactor(mmHg_);
        offset_ = correlation::windowKelvinOffset;
    } else {
        factor_ = correlation::factor(mmHg_, terms(branch_));
        offset_ = kelvinOffset(method.profile);
    }
}

Result AtPressure::aetFromObserved(double observedCelsius) const
{
    const double aet = correlation::aetFromAbsolute(factor_, observedCelsius + offset_) - offset_;
    if (!method_.watsonK && !method_.specificGravity)
        return {aet, branch_};
    const double correctedF = corrected(method_, units::fromCelsius(aet, TemperatureUnit::fahrenheit), mmHg_);
    return {units::toCelsius({correctedF, TemperatureUnit::fahrenheit}), branch_};
}

Result aetFromObserved(double observedCelsius, units::Pressure pressure, const Method &method)
{
    return AtPressure(pressure, method).aetFromObserved(observedCelsius);
}

Result AtPressure::observedFromAet(double aetCelsius) const
{
    double aet = aetCelsius;
    if (method_.watsonK || method_.specificGravity) {
        const double correctedF = units::fromCelsius(aetCelsius, TemperatureUnit::fahrenheit);
        aet = units::toCelsius({uncorrected(method_, correctedF, mmHg_), TemperatureUnit::fahrenheit});
    }
    return {correlation::absoluteFromAet(factor_, aet + offset_) - offset_, branch_};
}

Result observedFromAet(double aetCelsius, units::Pressure pressure, const Method &method)
{
    return AtPressure(pressure, method).observedFromAet(aetCelsius);
}

Result convert(Direction direction, units::Temperature given, units::Pressure pressure, const Method &method)
{
    return AtPressure(pressure, method).convert(direction, units::toCelsius(given));
}

// The observed temperature rises with the pressure within a branch but
// drops a little where the pressure crosses into the next branch, so each
// branch's stretch of the range is searched on its own, from the top down.
std::optional<double> highestPressure(double aetCelsius, double maxObservedCelsius, units::Pressure lowest,
                                      units::Pressure highest, const Method &method)
{
    const PressureUnit unit = lowest.unit;
    const auto branchAt = [&](double p) {
        return branch(correlationPressure({p, unit}, method.profile), method.profile);
    };
    const auto coolEnough = [&](double p) {
        return observedFromAet(aetCelsius, {p, unit}, method).celsius <= maxObservedCelsius;
    };
    double top = units::fromPascal(units::toPascal(highest), unit);
    for (;;) {
        const Branch b = branchAt(top);
        double bottom = lowest.value;
        if (branchAt(bottom) != b) {
            const double below = lastHolding(bottom, top, [&](double p) { return branchAt(p) != b; });
            bottom = std::nextafter(below, top);
        }
        if (coolEnough(bottom))
            return coolEnough(top) ? top : lastHolding(bottom, top, coolEnough);
        if (bottom == lowest.value)
            return std::nullopt;
        top = std::nextafter(bottom, lowest.value);
    }
}

} // namespace profiles
