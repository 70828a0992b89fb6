#include "curveinput.h"

#include "csvreader.h"
#include "entryrules.h"
#include "failure.h"
#include "quantity.h"
#include "runlog.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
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

// The one column of the header, other than taken, whose name has one of
// keys in it. Of several, the one that also names the curve given (preferred:
// "TBP [°C]" beside "D86 [°C]" in a table of both); what that does not
// settle is refused rather than guessed.
std::size_t column(const CsvReader &csv, std::initializer_list<std::string_view> keys, std::optional<std::size_t> taken,
                   std::string_view preferred, const char *what)
{
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < csv.size(); ++i) {
        if (i != taken && containsName(csv.field(i), keys))
            found.push_back(i);
    }
    if (found.size() > 1 && !preferred.empty()) {
        std::vector<std::size_t> naming;
        std::copy_if(found.begin(), found.end(), std::back_inserter(naming),
                     [&](std::size_t i) { return containsName(csv.field(i), {preferred}); });
        if (!naming.empty())
            found = std::move(naming);
    }
    if (found.size() == 1)
        return found.front();
    std::vector<std::string> names;
    for (const std::string_view key : keys)
        names.push_back(quantity::quoted(key));
    if (found.empty())
        csv.fail(
            0, std::string("no column for ") + what + ": name one with " + quantity::joined(names, " or ") + " in it");
    std::vector<std::string> columns;
    for (const std::size_t i : found)
        columns.push_back(quantity::quoted(csv.field(i)) + " (column " + std::to_string(i + 1) + ")");
    csv.fail(0,
             quantity::joined(columns) + " could each be " + what + ": keep one in the file"
                 + (preferred.empty() ? "" : ", or name it with " + quantity::quoted(preferred)));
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

Given fromFile(const std::string &path, units::TemperatureUnit fallback, curves::Kind kind)
{
    const runlog::InputFile in = runlog::openInput(path);
    return read(in.get(), quantity::printable(path), fallback, kind);
}

Given read(std::FILE *file, const std::string &name, units::TemperatureUnit fallback, curves::Kind kind)
{
    CsvReader csv(file, name, {});
    if (!csv.next())
        throw Failure(Failure::data, name + ": no header row: the file is empty");
    const std::size_t percent = column(csv, {"%", "percent", "vol", "wt"}, std::nullopt, {}, "the percentage");
    const std::size_t temperature = column(csv, {"temp", "d86", "d2887", "d1160", "tbp", "aet"}, percent,
                                           curves::name(kind), "the temperature");
    const std::size_t headerSize = csv.size();
    Given given;
    given.file = name;
    units::TemperatureUnit unit = fallback;
    if (const std::string_view named = runlog::splitHeader(csv.field(temperature)).unit; !named.empty()) {
        const auto known = units::temperatureUnit(named);
        if (!known)
            csv.fail(temperature + 1, quantity::unknownTemperatureUnit(named));
        unit = *known;
    }
    CellNumbers numbers(csv.dialect().delimiter, false);
    while (csv.next()) {
        csv.checkFieldCount(headerSize);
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
