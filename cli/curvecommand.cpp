#include "curvecommand.h"

#include "curveconversion.h"
#include "curveinput.h"
#include "curves.h"
#include "failure.h"
#include "methodoptions.h"
#include "quantity.h"
#include "table.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <iostream>

namespace {

using curveinput::Given;
using curves::Kind;

constexpr const char *footer = R"help(Points: PERCENT:TEMPERATURE, the percentage distilled (by volume for D86 and TBP,
by mass for D2887) and the temperature with an optional unit (10:62, 10:143.6F),
else --temp-unit; or --file CURVE.csv with a header row, a column whose name has
"%", "percent", "vol" or "wt" in it and one with "temp", "d86", "d2887", "d1160",
"tbp" or "aet" (its unit in brackets: "TBP [°F]"). The results are in the unit of
the first point.

Conversions and methods (--method; the first is the default):
  d86 to tbp, tbp to d86  riazi-daubert  Riazi and Daubert (1986), point by point:
                                         0, 10, 30, 50, 70, 90 and 95 %
                          api            API procedure 3A1.1 (Daubert, 1994): 0, 10,
                                         30, 50, 70, 90 and 100 %, from 50 % outward
  d2887 to tbp            api            API 3A3.1: 5, 10, 30, 50, 70, 90, 95, 100 %
  d2887 to d86            api            API 3A3.2: 0, 10, 30, 50, 70, 90 and 100 %
                          riazi          Riazi (2005): the same points, with 10 and 50 %
  d1160 to tbp            api            API 3A2.1 at 10 mmHg: 0, 10, 30, 50, 70, 90, 100 %

A method takes only the percentages and temperatures it was published for: D86 up
to 400 °C, D2887 up to 538 °C, D1160 up to 400 °C at 10 mmHg and rises below 50 %
of at most 100 °C; a curve must rise. Anything else is refused, never extrapolated.

D1160: without --pressure the points are AETs, as D1160 reports them, and so are
the results; with --pressure P they are observed at P, and so are the results.
Either way they go to 10 mmHg and back by aet's correlation (--profile, --k, --sg).

Examples:
  aet curve --from d86 --to tbp 0:40 10:62 30:85 50:110 70:140 90:180 95:195 --method riazi-daubert
  aet curve --from tbp --to d86 --file tbp.csv --csv
  aet curve --from d2887 --to d86 --method riazi 10:151.7 30:162.2 50:168.9
  aet curve --from d1160 --to tbp 10:300 30:380 50:430 --profile astm

Exit status: 0 done, 1 bad data (a point a method does not take), 2 bad usage.)help";

constexpr std::string_view kindNames = "d86, d2887, d1160, tbp";

struct CurveCommand {
    CLI::App *command = nullptr;
    MethodOptions options;
    std::string from;
    std::string to;
    std::string method;
    std::string pressure;
    std::string file;
    std::vector<std::string> points;
    int digits = quantity::temperatureDecimals();
    bool csv = false;
    bool json = false;

    void run() const;
};

Kind kindOption(const char *option, const std::string &text)
{
    if (const auto kind = curves::kindNamed(text))
        return *kind;
    throw Failure(Failure::usage,
                  std::string(option) + " " + quantity::quoted(text) + " is no curve (known: " + std::string(kindNames)
                      + ")");
}

curves::Method methodOption(Kind from, Kind to, const std::string &text)
{
    const std::vector<curves::Method> published = curves::methods(from, to);
    if (published.empty())
        throw Failure(Failure::usage,
                      "no conversion from " + std::string(curves::label(from)) + " to " + std::string(curves::label(to))
                          + " (there are: d86 to tbp, tbp to d86, d2887 to tbp, d2887 to d86, d1160 to tbp)");
    if (text.empty())
        return published.front();
    const auto method = curves::methodNamed(text);
    if (!method || std::find(published.begin(), published.end(), *method) == published.end()) {
        std::vector<std::string> names;
        for (const curves::Method m : published)
            names.emplace_back(curves::name(m));
        throw Failure(Failure::usage,
                      std::string(curves::label(from)) + " to " + std::string(curves::label(to)) + " has no method "
                          + quantity::quoted(text) + " (it has " + quantity::joined(names) + ")");
    }
    return *method;
}

using curveconversion::Conversion;

// A refusal, pointing at the file's line when there is one.
[[noreturn]] void refuse(const curveconversion::Refusal &refusal, const Given &given)
{
    long line = 0;
    for (std::size_t i = 0; i < given.points.size(); ++i) {
        if (given.points[i].percent == refusal.percent)
            line = given.lines[i];
    }
    throw Failure(Failure::data,
                  (line > 0 ? given.file + ": line " + std::to_string(line) + ": " : "") + refusal.message);
}

// The heading of a column: "TBP", "D1160 AET", "TBP at 1 mmHg".
std::string columnName(Kind kind, const Conversion &c)
{
    std::string name(curves::label(kind));
    if (c.from == Kind::d1160)
        name += c.at ? " at " + quantity::significant(c.at->value, 6) + " " + std::string(units::symbol(c.at->unit))
                     : std::string(" AET");
    return name;
}

void printJson(const Conversion &c, const Given &given, const std::vector<curves::Point> &result)
{
    using nlohmann::ordered_json;
    ordered_json points = ordered_json::array();
    for (const curves::Point &p : result)
        points.push_back({{"percent", p.percent}, {"temperature", units::fromCelsius(p.celsius, given.unit)}});
    ordered_json out{
        {"from", curves::name(c.from)},
        {"to", curves::name(c.to)},
        {"method", curves::name(c.method)},
        {"unit", units::symbol(given.unit)},
    };
    if (c.correlation) {
        out["pressure"] = c.at ? ordered_json{{"value", c.at->value}, {"unit", units::symbol(c.at->unit)}}
                               : ordered_json();
        out["profile"] = profiles::name(c.correlation->profile);
        out["k"] = c.correlation->watsonK ? ordered_json(*c.correlation->watsonK) : ordered_json();
        out["sg"] = c.correlation->specificGravity ? ordered_json(*c.correlation->specificGravity) : ordered_json();
    }
    out["points"] = points;
    std::cout << out.dump(2) << '\n';
}

void CurveCommand::run() const
{
    const Kind fromKind = kindOption("--from", from);
    const Kind toKind = kindOption("--to", to);
    Conversion c{fromKind, toKind, methodOption(fromKind, toKind, method), std::nullopt, std::nullopt};
    if (fromKind == Kind::d1160) {
        c.correlation = options.method();
        if (!pressure.empty()) {
            c.at = quantity::readPressure(pressure, options.pressureUnit());
            quantity::checkPressure(*c.at);
        }
    } else {
        for (const char *name : {"--pressure", "--profile", "--k", "--sg", "--api", "--pressure-unit"}) {
            if (command->get_option(name)->count() > 0)
                throw Failure(Failure::usage,
                              std::string(name)
                                  + " is for --from d1160 only: the other curves are at atmospheric pressure");
        }
    }
    if (!points.empty() && !file.empty())
        throw Failure(Failure::usage, "give the points on the command line or in --file, not both");
    if (points.empty() && file.empty())
        throw Failure(Failure::usage, "no points: give PERCENT:TEMPERATURE pairs, or --file CURVE.csv");
    const Given given = file.empty() ? curveinput::fromPoints(points, options.temperatureUnit())
                                     : curveinput::fromFile(file, options.temperatureUnit(), c.from);

    const curveconversion::Result result = curveconversion::convert(c, given.points, given.unit);
    if (result.refused)
        refuse(*result.refused, given);
    if (result.falls)
        std::cerr << "aet: warning: " << *result.falls << '\n';

    if (json)
        return printJson(c, given, result.points);
    const std::string unit(units::symbol(given.unit));
    const auto value = [&](double celsius) { return units::fromCelsius(celsius, given.unit); };
    if (csv) {
        std::cout << "percent," << columnName(c.from, c) << " [" << unit << "]," << columnName(c.to, c) << " [" << unit
                  << "]\n";
        for (std::size_t i = 0; i < result.points.size(); ++i)
            std::cout << quantity::roundTrip(result.points[i].percent) << ',' << quantity::roundTrip(given.shown[i])
                      << ',' << quantity::roundTrip(value(result.points[i].celsius)) << '\n';
        return;
    }
    std::vector<std::vector<std::string>> cells{
        {"Percent", columnName(c.from, c) + " " + unit, columnName(c.to, c) + " " + unit}};
    for (std::size_t i = 0; i < result.points.size(); ++i)
        cells.push_back({quantity::roundTrip(result.points[i].percent), quantity::fixed(given.shown[i], digits),
                         quantity::fixed(value(result.points[i].celsius), digits)});
    printAligned(cells, std::cout);
}

} // namespace

void addCurveCommand(CLI::App &app)
{
    auto command = std::make_shared<CurveCommand>();
    CLI::App *sub = app.add_subcommand("curve", "A distillation curve converted between D86, D2887, D1160 and TBP");
    command->command = sub;
    sub->footer(footer);
    sub->add_option("POINTS", command->points, "The curve: PERCENT:TEMPERATURE pairs, as 10:62 or 10:143.6F")
        ->type_name("");
    sub->add_option("--from", command->from, "The curve given: d86, d2887, d1160 or tbp")
        ->required()
        ->option_text("CURVE");
    sub->add_option("--to", command->to, "The curve wanted: tbp or d86")->required()->option_text("CURVE");
    sub->add_option("--method", command->method,
                    "The correlation: riazi-daubert, api or riazi (default:\nriazi-daubert for D86 and TBP, else api)")
        ->option_text("NAME");
    sub->add_option("--file", command->file, "Read the points from a CSV file instead")->option_text("CURVE.csv");
    sub->add_option("--pressure", command->pressure,
                    "D1160 only: the points are observed at P, and so are\nthe results (default: they are AETs)")
        ->option_text("P");
    command->options.addTo(*sub);
    addTableOptions(*sub, command->digits, command->csv, command->json);
    sub->callback([command] { command->run(); });
}
