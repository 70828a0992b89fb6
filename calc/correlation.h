#pragma once

// Vapour-pressure correlation for petroleum fractions: converts between a
// temperature observed at reduced pressure and the atmospheric equivalent
// temperature (AET), the temperature at which the same fraction boils at
// 760 mmHg. The correlation factor A depends on the pressure alone; one
// temperature equation, solved either way, links A, the absolute observed
// temperature T and the absolute AET:
//     AET = 748.1 A / (1/T + 0.3861 A - 0.00051606)
// Nothing is checked here: the callers keep the inputs inside their ranges,
// where no logarithm or denominator can go wrong.
namespace correlation {

// The window's form, in °C and Torr, as the calculator has always computed
// it: the factor from the pressure in atmospheres with two branches split at
// 2 Torr (that pressure included in the low one), and a Kelvin offset of 273.
double aetFromActual(double actualCelsius, double pressureTorr);
// The result is not limited: it may lie far below 0 °C.
double actualFromAet(double aetCelsius, double pressureTorr);

// The window's form in its two parts, for callers that keep the factor of
// one pressure for many temperatures: aetFromActual(t, p) is
// aetFromAbsolute(windowFactor(p), t + windowKelvinOffset) - windowKelvinOffset.
// The window's correlation was fitted with this offset, not 273.15.
inline constexpr double windowKelvinOffset = 273.0;
double windowFactor(double pressureTorr);

// The published form of the factor, in mmHg:
//     A = (a - b log10 P) / (c - d log10 P)
struct FactorTerms {
    double a;
    double b;
    double c;
    double d;
};
inline constexpr FactorTerms lowPressureTerms{6.761560, 0.987672, 3000.538, 43.00};
inline constexpr FactorTerms middlePressureTerms{5.994296, 0.972546, 2663.129, 95.76};
inline constexpr FactorTerms highPressureTerms{6.412631, 0.989679, 2770.085, 36.00};

double factor(double pressureMmHg, const FactorTerms &terms);

// The temperature equation on absolute temperatures, both ways.
double aetFromAbsolute(double factorA, double absolute);
double absoluteFromAet(double factorA, double aetAbsolute);

} // namespace correlation
