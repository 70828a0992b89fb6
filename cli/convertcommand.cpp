#include "convertcommand.h"

#include "methodoptions.h"
#include "quantity.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <iostream>
#include <memory>

namespace {

enum class Direction { toAet, fromAet };

struct ConvertCommand {
    Direction direction;
    MethodOptions options;
    std::string temperature;
    std::string pressure;
    std::string to;
    int digits = quantity::temperatureDecimals();
    bool json = false;

    void run() const;
};

void ConvertCommand::run() const
{
    const units::Temperature given = quantity::readTemperature(temperature, options.temperatureUnit());
    const units::Pressure at = quantity::readPressure(pressure, options.pressureUnit());
    quantity::checkTemperature(given);
    quantity::checkPressure(at);
    const units::TemperatureUnit outUnit = to.empty() ? given.unit : quantity::temperatureUnitNamed(to);
    const profiles::Method method = options.method();
    const double celsius = units::toCelsius(given);
    const profiles::Result result = direction == Direction::toAet ? profiles::aetFromObserved(celsius, at, method)
                                                                  : profiles::observedFromAet(celsius, at, method);
    const units::Temperature shown{units::fromCelsius(result.celsius, outUnit), outUnit};
    if (!json) {
        std::cout << quantity::text(shown, digits) << '\n';
        return;
    }
    nlohmann::ordered_json out{
        {"value", shown.value},
        {"unit", units::symbol(outUnit)},
        {"profile", profiles::name(method.profile)},
        {"branch", profiles::name(result.branch)},
        {"k", method.watsonK ? nlohmann::ordered_json(*method.watsonK) : nlohmann::ordered_json()},
        {"temperature", {{"value", given.value}, {"unit", units::symbol(given.unit)}}},
        {"pressure", {{"value", at.value}, {"unit", units::symbol(at.unit)}}},
    };
    std::cout << out.dump() << '\n';
}

void add(CLI::App &app, Direction direction, const char *name, const char *summary, const char *temperatureName)
{
    auto command = std::make_shared<ConvertCommand>();
    command->direction = direction;
    CLI::App *sub = app.add_subcommand(name, summary);
    sub->add_option(temperatureName, command->temperature, "Temperature, with an optional unit (150, 302F, 423.15K)");
    sub->add_option("PRESSURE", command->pressure, "Pressure, with an optional unit (10, 1.333kPa, 2mmHg)");
    command->options.addTo(*sub);
    sub->add_option("--to", command->to, "Unit of the result: C, F, K or R (default: that of the temperature given)")
        ->option_text("UNIT");
    sub->add_option("--digits", command->digits, "Decimals of the result (default: 1)")
        ->check(CLI::Range(0, 17))
        ->option_text("N");
    sub->add_flag("--json", command->json, "Print one JSON object with the full-precision value");
    sub->callback([command] { command->run(); });
}

} // namespace

void addConvertCommands(CLI::App &app)
{
    add(app, Direction::toAet, "to-aet", "AET of a fraction observed boiling at TEMPERATURE under PRESSURE",
        "TEMPERATURE");
    add(app, Direction::fromAet, "from-aet", "Temperature at which a fraction of the given AET boils under PRESSURE",
        "AET");
}
