#include "curveconversion.h"

#include "quantity.h"

namespace curveconversion {
namespace {

using curves::Kind;

// How a D1160 curve, given as AETs or at a pressure, goes to 10 mmHg, where
// the procedure works, and back.
class AtTenMmHg
{
public:
    AtTenMmHg(const profiles::Method &method, std::optional<units::Pressure> at)
        : method_(method),
          at_(at),
          moves_(!at || profiles::correlationPressure(*at, method.profile) != tenMmHg.value)
    { }

    double there(double celsius) const
    {
        if (!moves_)
            return celsius;
        const double aet = at_ ? profiles::aetFromObserved(celsius, *at_, method_).celsius : celsius;
        return profiles::observedFromAet(aet, tenMmHg, method_).celsius;
    }

    double back(double celsius) const
    {
        if (!moves_)
            return celsius;
        const double aet = profiles::aetFromObserved(celsius, tenMmHg, method_).celsius;
        return at_ ? profiles::observedFromAet(aet, *at_, method_).celsius : aet;
    }

private:
    static constexpr units::Pressure tenMmHg{10.0, units::PressureUnit::mmHg};

    profiles::Method method_;
    std::optional<units::Pressure> at_;
    bool moves_; // the curve is not at 10 mmHg already
};

std::string percentText(double percent)
{
    return quantity::roundTrip(percent) + " %";
}

// "D86 70 %: 165.4 °C is not above 166.3 °C at 50 %", with the decimals the
// two temperatures need to read apart, up to six.
std::string notAbove(Kind curve, double percent, double celsius, double percentBefore, double celsiusBefore,
                     units::TemperatureUnit unit)
{
    const double value = units::fromCelsius(celsius, unit);
    const double before = units::fromCelsius(celsiusBefore, unit);
    int decimals = quantity::decimalsApart(value, before);
    if (quantity::fixed(value, decimals) == quantity::fixed(before, decimals))
        decimals = 1; // equal: as a person writes them
    return std::string(curves::label(curve)) + " " + percentText(percent) + ": "
        + quantity::text({value, unit}, decimals) + " is not above " + quantity::text({before, unit}, decimals) + " at "
        + percentText(percentBefore);
}

// A distillation curve rises. The methods are kept exactly as published,
// and where one does not fit the curve given, its result can fall, as
// Riazi's D2887 to D86 does from 50 to 70 % on the narrow curve of his own
// Example 3.4: the user is told where, not given a corrected curve.
std::optional<std::string> firstFall(const Conversion &c, const std::vector<curves::Point> &points,
                                     units::TemperatureUnit unit)
{
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (points[i].celsius <= points[i - 1].celsius)
            return notAbove(c.to, points[i].percent, points[i].celsius, points[i - 1].percent, points[i - 1].celsius,
                            unit)
                + ": " + std::string(curves::name(c.method)) + " does not fit this curve there";
    }
    return std::nullopt;
}

// A refusal worded in the curve's unit. A D1160 curve's points are compared
// at 10 mmHg, and shown as they were given.
Refusal refusal(const curves::Problem &problem, const Conversion &c, units::TemperatureUnit unit,
                const std::optional<AtTenMmHg> &moved)
{
    using What = curves::Problem::What;
    const auto temperature = [&](double celsius) {
        return quantity::text({units::fromCelsius(celsius, unit), unit}, 1);
    };
    const auto asGiven = [&](double celsius) { return moved ? moved->back(celsius) : celsius; };
    const std::string from = std::string(curves::label(c.from)) + " ";
    const std::string method = std::string(curves::name(c.method));
    std::string message;
    switch (problem.what) {
    case What::conversion:
        break;
    case What::percent: {
        std::vector<std::string> published;
        for (const double p : curves::percents(c.from, c.to, c.method))
            published.push_back(quantity::roundTrip(p));
        message = from + percentText(problem.percent) + ": " + method + " was published for "
            + quantity::joined(published) + " % only";
        break;
    }
    case What::order:
        message = from + percentText(problem.percent)
            + (problem.percent == problem.other ? " is given twice" : " comes after " + percentText(problem.other))
            + ": give each point once, by rising percentage";
        break;
    case What::falling:
        message = notAbove(c.from, problem.percent, asGiven(problem.value), problem.other, asGiven(problem.low), unit)
            + ": a distillation curve rises";
        break;
    case What::temperature:
        message = (problem.converted ? std::string(curves::label(c.to)) + " " : from) + percentText(problem.percent)
            + ": " + (problem.converted ? "the result " : "") + temperature(problem.value)
            + (c.from == Kind::d1160 ? " at 10 mmHg" : "") + " is outside " + temperature(problem.low) + " to "
            + temperature(problem.high) + " (" + std::string(problem.basis) + ")";
        break;
    case What::missing:
        message = from + percentText(problem.percent) + ": " + method + " needs the " + percentText(problem.other)
            + " point too (" + std::string(problem.basis) + ")";
        break;
    case What::rise: {
        const bool fahrenheit = unit == units::TemperatureUnit::fahrenheit || unit == units::TemperatureUnit::rankine;
        const double scale = fahrenheit ? 1.8 : 1.0;
        const std::string degrees = " "
            + std::string(units::symbol(fahrenheit ? units::TemperatureUnit::fahrenheit
                                                   : units::TemperatureUnit::celsius));
        message = from + percentText(problem.other) + " to " + percentText(problem.percent) + ": a rise of "
            + quantity::fixed(problem.value * scale, 1) + degrees + " at 10 mmHg is more than "
            + quantity::fixed(problem.high * scale, 0) + degrees + " (" + std::string(problem.basis) + ")";
        break;
    }
    }
    return {problem.percent, message};
}

} // namespace

Result convert(const Conversion &c, std::vector<curves::Point> curve, units::TemperatureUnit unit)
{
    std::optional<AtTenMmHg> moved;
    if (c.correlation) {
        moved.emplace(*c.correlation, c.at);
        for (curves::Point &p : curve)
            p.celsius = moved->there(p.celsius);
    }
    curves::Result result = curves::convert(c.from, c.to, c.method, curve);
    if (result.problem)
        return {{}, refusal(*result.problem, c, unit, moved), std::nullopt};
    if (moved) {
        for (curves::Point &p : result.points)
            p.celsius = moved->back(p.celsius);
    }
    std::optional<std::string> falls = firstFall(c, result.points, unit);
    return {std::move(result.points), std::nullopt, std::move(falls)};
}

} // namespace curveconversion
