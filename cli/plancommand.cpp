#include "plancommand.h"

#include "cutplan.h"
#include "methodoptions.h"
#include "quantity.h"
#include "table.h"
#include "valuelist.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <iostream>
#include <memory>

namespace {

constexpr const char *footer = R"help(The table: one row a cut point (its AET), one column a pressure; each cell is the
vapour temperature at which that cut is taken at that pressure.

With --max-vapour T, a last column gives for each cut the highest pressure, between
0.001 Torr and 760 mmHg, at which its vapour temperature stays at or below T (in
the unit of the first pressure), or "none" when even 0.001 Torr is not low enough.

Examples:
  aet plan                                  the crude-assay cuts at the usual stages
  aet plan --cuts 200,300,370,400,565 --pressures 100,10,2,1,0.1
  aet plan --max-vapour 300                 how far the vacuum must go for each cut
  aet plan --temp-unit F --pressures 10kPa,1kPa --csv

Exit status: 0 done, 1 a value out of range, 2 bad usage.)help";

using cutplan::Plan;
using cutplan::Row;

struct PlanCommand {
    MethodOptions options;
    std::string cuts;
    std::string pressures;
    std::string maxVapour;
    std::string to;
    int digits = quantity::temperatureDecimals();
    bool csv = false;
    bool json = false;

    void run() const;
    Plan plan() const;
    void printTable(const Plan &plan) const;
    void printCsv(const Plan &plan) const;
};

std::string pressureName(units::Pressure pressure)
{
    return quantity::significant(pressure.value, 6) + " " + std::string(units::symbol(pressure.unit));
}

std::string maxPressureName(const Plan &plan)
{
    return "max P [" + std::string(units::symbol(plan.pressures.front().unit)) + "] at "
        + quantity::text(*plan.maxVapour, quantity::temperatureDecimals());
}

Plan PlanCommand::plan() const
{
    const units::TemperatureUnit given = options.temperatureUnit();
    const units::TemperatureUnit unit = to.empty() ? given : quantity::temperatureUnitNamed(to);
    std::vector<units::Pressure> stages = pressures.empty() ? cutplan::standardPressures
                                                            : valuelist::pressures(pressures, options.pressureUnit());
    const profiles::Method method = options.method();
    std::optional<units::Temperature> vapour;
    if (!maxVapour.empty())
        vapour = quantity::readTemperature(maxVapour, given);
    return cutplan::plan(valuelist::cutPoints(cuts, given), std::move(stages), vapour, unit, method);
}

void PlanCommand::printTable(const Plan &plan) const
{
    std::vector<std::vector<std::string>> cells(1);
    cells[0].push_back("AET " + std::string(units::symbol(plan.unit)));
    for (const units::Pressure &p : plan.pressures)
        cells[0].push_back(pressureName(p));
    if (plan.maxVapour)
        cells[0].push_back(maxPressureName(plan));
    bool anyBelow = false;
    for (const Row &row : plan.rows) {
        std::vector<std::string> &line = cells.emplace_back();
        line.push_back(quantity::fixed(row.aet, digits));
        for (std::size_t i = 0; i < row.vapour.size(); ++i) {
            line.push_back(quantity::fixed(row.vapour[i], digits) + (row.belowRange[i] ? "*" : ""));
            anyBelow = anyBelow || row.belowRange[i];
        }
        if (plan.maxVapour)
            line.push_back(row.maxPressure ? quantity::significant(*row.maxPressure, 4) : "none");
    }
    printAligned(cells, std::cout);
    if (anyBelow)
        std::cout << "* below " << quantity::text({units::fromCelsius(0.0, plan.unit), plan.unit}, 0)
                  << ", outside the correlation's range: take that cut at a higher pressure\n";
}

void PlanCommand::printCsv(const Plan &plan) const
{
    std::cout << "AET [" << units::symbol(plan.unit) << ']';
    for (const units::Pressure &p : plan.pressures)
        std::cout << ',' << pressureName(p);
    if (plan.maxVapour)
        std::cout << ',' << maxPressureName(plan);
    std::cout << '\n';
    for (const Row &row : plan.rows) {
        std::cout << quantity::roundTrip(row.aet);
        for (const double vapour : row.vapour)
            std::cout << ',' << quantity::roundTrip(vapour);
        if (plan.maxVapour)
            std::cout << ',' << (row.maxPressure ? quantity::roundTrip(*row.maxPressure) : "");
        std::cout << '\n';
    }
}

void printJson(const Plan &plan)
{
    using nlohmann::ordered_json;
    const auto quantityJson = [](double value, std::string_view unit) {
        return ordered_json{{"value", value}, {"unit", unit}};
    };
    ordered_json pressures = ordered_json::array();
    for (const units::Pressure &p : plan.pressures)
        pressures.push_back(quantityJson(p.value, units::symbol(p.unit)));
    ordered_json cuts = ordered_json::array();
    for (const Row &row : plan.rows) {
        ordered_json cut{{"aet", row.aet}, {"vapour", row.vapour}, {"vapour_below_range", row.belowRange}};
        if (plan.maxVapour)
            cut["max_pressure"] = row.maxPressure ? ordered_json(*row.maxPressure) : ordered_json();
        cuts.push_back(cut);
    }
    const ordered_json out{
        {"unit", units::symbol(plan.unit)},
        {"profile", profiles::name(plan.method.profile)},
        {"k", plan.method.watsonK ? ordered_json(*plan.method.watsonK) : ordered_json()},
        {"sg", plan.method.specificGravity ? ordered_json(*plan.method.specificGravity) : ordered_json()},
        {"pressures", pressures},
        {"max_vapour",
         plan.maxVapour ? quantityJson(plan.maxVapour->value, units::symbol(plan.maxVapour->unit)) : ordered_json()},
        {"max_pressure_unit", units::symbol(plan.pressures.front().unit)},
        {"cuts", cuts},
    };
    std::cout << out.dump(2) << '\n';
}

void PlanCommand::run() const
{
    const Plan p = plan();
    if (json)
        printJson(p);
    else if (csv)
        printCsv(p);
    else
        printTable(p);
}

} // namespace

void addPlanCommand(CLI::App &app)
{
    auto command = std::make_shared<PlanCommand>();
    CLI::App *sub = app.add_subcommand("plan", "The vapour temperature of each cut point at each pressure stage");
    sub->footer(footer);
    sub->add_option("--cuts", command->cuts,
                    "Cut points (AET), comma-separated, each with an optional unit (default: 65,100,150,175,200,250,"
                    "300,343,370,400,450,500,538,565 °C)")
        ->option_text("LIST");
    sub->add_option("--pressures", command->pressures,
                    "Pressure stages, comma-separated, each with an optional unit (default: 760,100,10,2,0.5,0.1 mmHg)")
        ->option_text("LIST");
    sub->add_option("--max-vapour", command->maxVapour,
                    "Add the highest pressure at which each cut's vapour stays at or below T")
        ->option_text("T");
    command->options.addTo(*sub);
    sub->add_option("--to", command->to, "Unit of the temperatures shown: C, F, K or R (default: --temp-unit)")
        ->option_text("UNIT");
    addTableOptions(*sub, command->digits, command->csv, command->json);
    sub->callback([command] { command->run(); });
}
