#include "valuelist.h"

#include "entryrules.h"
#include "failure.h"
#include "numbertext.h"
#include "quantity.h"
#include "tbpcurve.h"

#include <algorithm>

namespace valuelist {
namespace {

template <class Read>
auto each(std::string_view list, Read read)
{
    std::vector<decltype(read(list))> values;
    for (;;) {
        const std::size_t comma = list.find(',');
        values.push_back(read(list.substr(0, comma)));
        if (comma == std::string_view::npos)
            return values;
        list.remove_prefix(comma + 1);
    }
}

} // namespace

std::vector<units::Temperature> temperatures(std::string_view list, units::TemperatureUnit fallback)
{
    return each(list, [&](std::string_view text) {
        const units::Temperature temperature = quantity::readTemperature(text, fallback);
        quantity::checkTemperature(temperature);
        return temperature;
    });
}

std::vector<units::Pressure> pressures(std::string_view list, units::PressureUnit fallback)
{
    return each(list, [&](std::string_view text) {
        const units::Pressure pressure = quantity::readPressure(text, fallback);
        quantity::checkPressure(pressure);
        return pressure;
    });
}

std::vector<units::Temperature> cutPoints(std::string_view list, units::TemperatureUnit fallback)
{
    std::vector<units::Temperature> cuts;
    if (list.empty()) {
        for (const double cut : tbp::standardCuts)
            cuts.push_back({cut, units::TemperatureUnit::celsius});
    } else {
        cuts = temperatures(list, fallback);
    }
    return cuts;
}

std::vector<units::Temperature> fromLowest(std::vector<units::Temperature> cuts)
{
    std::stable_sort(cuts.begin(), cuts.end(), [](units::Temperature a, units::Temperature b) {
        return units::toCelsius(a) < units::toCelsius(b);
    });
    return cuts;
}

std::vector<double> yields(std::string_view list, std::string_view option)
{
    if (list.empty())
        return {};
    return each(list, [&](std::string_view text) {
        const std::string_view item = entryrules::trimmed(text);
        const std::optional<double> yield = numbertext::value(item);
        if (!yield || *yield < 0.0 || *yield > 100.0)
            throw Failure(Failure::usage,
                          std::string(option) + " " + quantity::quoted(item)
                              + ": give yields from 0 to 100 (%), comma-separated");
        return *yield;
    });
}

std::vector<double> celsius(const std::vector<units::Temperature> &temperatures)
{
    std::vector<double> values;
    for (const units::Temperature &t : temperatures)
        values.push_back(units::toCelsius(t));
    return values;
}

} // namespace valuelist
