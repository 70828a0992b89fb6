#include "curveinput.h"

#include "csvreader.h"
#include "entryrules.h"
#include "failure.h"
#include "quantity.h"
#include "runlog.h"

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>

namespace curveinput {
namespace {

bool containsName(std::string_view header, std::initializer_list<std::string_view> keys)
{
    for (const std::string_view key : keys) {
        for (std::size_t at = 0; at + key.size() <= header.size(); ++at) {
            if (units::sameName(header.substr(at, key.size()), key))
                return true;
        }
    }
    return false;
}

} // namespace

void Given::add(double percent, units::Temperature t, long line)
{
    if (points.empty())
        unit = t.unit;
    points.push_back({percent, units::toCelsius(t)});
    shown.push_back(t.unit == unit ? t.value : units::fromCelsius(points.back().celsius, unit));
    lines.push_back(line);
}

Given fromPoints(const std::vector<std::string> &points, units::TemperatureUnit fallback)
{
    Given given;
    for (const std::string &text : points) {
        const std::size_t colon = text.find(':');
        if (colon == std::string::npos)
            throw Failure(Failure::usage,
                          quantity::quoted(text) + " is not a point: write PERCENT:TEMPERATURE, as 10:62 or 10:143.6F");
        const quantity::Parts percent = quantity::parts(entryrules::trimmed(std::string_view(text).substr(0, colon)));
        if (!percent.number || !percent.unit.empty())
            throw Failure(Failure::usage,
                          quantity::quoted(percent.text) + " in " + quantity::quoted(text) + " is not a percentage");
        const units::Temperature t = quantity::readTemperature(std::string_view(text).substr(colon + 1), fallback);
        quantity::checkTemperature(t);
        given.add(*percent.number, t, 0);
    }
    return given;
}

Given fromFile(const std::string &path, units::TemperatureUnit fallback)
{
    std::unique_ptr<std::FILE, decltype(&std::fclose)> in(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!in)
        throw Failure(Failure::data, path + ": cannot be read: " + std::strerror(errno));
    return read(in.get(), path, fallback);
}

Given read(std::FILE *file, const std::string &name, units::TemperatureUnit fallback)
{
    CsvReader csv(file, name, {});
    if (!csv.next())
        throw Failure(Failure::data, name + ": no header row: the file is empty");
    const auto column = [&](std::initializer_list<std::string_view> keys, std::optional<std::size_t> taken,
                            const char *what) {
        for (std::size_t i = 0; i < csv.size(); ++i) {
            if (i != taken && containsName(csv.field(i), keys))
                return i;
        }
        csv.fail(0, std::string("no column for ") + what);
    };
    const std::size_t percent = column({"%", "percent", "vol", "wt"}, std::nullopt,
                                       "the percentage: name one with \"%\", \"percent\", \"vol\" or \"wt\" in it");
    const std::size_t temperature = column(
        {"temp", "d86", "d2887", "d1160", "tbp", "aet"}, percent,
        "the temperature: name one with \"temp\", \"d86\", \"d2887\", \"d1160\", \"tbp\" or \"aet\" in it");
    Given given;
    given.file = name;
    units::TemperatureUnit unit = fallback;
    if (const std::string_view named = runlog::splitHeader(csv.field(temperature)).unit; !named.empty()) {
        const auto known = units::temperatureUnit(named);
        if (!known)
            csv.fail(temperature + 1, quantity::unknownTemperatureUnit(named));
        unit = *known;
    }
    CellNumbers numbers(csv.dialect().delimiter == ';');
    while (csv.next()) {
        const units::Temperature t{numbers.read(csv, temperature), unit};
        if (!quantity::inRange(t)) {
            try {
                quantity::checkTemperature(t, csv.field(temperature));
            } catch (const Failure &outOfRange) {
                csv.fail(temperature + 1, outOfRange.what());
            }
        }
        given.add(numbers.read(csv, percent), t, csv.line());
    }
    if (given.points.empty())
        throw Failure(Failure::data, name + ": no points below the header");
    return given;
}

} // namespace curveinput
