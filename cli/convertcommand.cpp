#include "convertcommand.h"

#include "batch.h"
#include "conversion.h"
#include "linereader.h"
#include "methodoptions.h"
#include "output.h"
#include "quantity.h"
#include "worker.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <iostream>
#include <memory>
#include <unistd.h>

namespace {

using Direction = Conversion::Direction;

constexpr int mostDigits = 17; // all a double holds

struct ConvertCommand {
    Direction direction;
    MethodOptions options;
    std::string temperature;
    std::string pressure;
    CLI::Option *temperatureOption = nullptr;
    CLI::Option *pressureOption = nullptr;
    std::string to;
    std::string digits;
    bool json = false;

    void run() const;
    Conversion conversion() const;
    int decimals() const;
    void convertStandardInput(const Conversion &conversion, Output &out) const;
};

int ConvertCommand::decimals() const
{
    if (digits.empty())
        return quantity::temperatureDecimals();
    int value = -1;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size() || value < 0 || value > mostDigits)
        throw Failure(Failure::usage,
                      "--digits " + quantity::quoted(digits) + " is not a whole number from 0 to "
                          + std::to_string(mostDigits));
    return value;
}

Conversion ConvertCommand::conversion() const
{
    std::optional<units::TemperatureUnit> toUnit;
    if (!to.empty())
        toUnit = quantity::temperatureUnitNamed(to);
    return {direction, options.method(), toUnit, decimals(), json};
}

void ConvertCommand::convertStandardInput(const Conversion &conversion, Output &out) const
{
    // A person who typed the command alone should not face a silent wait.
    if (::isatty(STDIN_FILENO) && ::isatty(STDERR_FILENO))
        std::cerr << "aet: reading pairs from standard input, one a line ("
                  << (direction == Direction::toAet ? "TEMPERATURE" : "AET") << " PRESSURE); Ctrl-D ends\n";
    LineReader lines(
        standardInput(), [&out] { out.flush(); }, standardInputIsFile());
    Worker worker;
    batch::convertLines(lines, conversion, options.temperatureUnit(), options.pressureUnit(), out, worker);
}

void ConvertCommand::run() const
{
    // Every option is checked before any input is read.
    const Conversion conversion = this->conversion();
    const units::TemperatureUnit temperatureUnit = options.temperatureUnit();
    const units::PressureUnit pressureUnit = options.pressureUnit();
    Output out(standardOutput());
    if (temperatureOption->count() == 0) {
        convertStandardInput(conversion, out);
    } else if (pressureOption->count() == 0) {
        throw Failure(Failure::usage,
                      "a pressure is missing after " + quantity::quoted(temperature)
                          + " (give both values, or neither to read pairs from standard input)");
    } else {
        const units::Temperature given = quantity::readTemperature(temperature, temperatureUnit);
        const units::Pressure at = quantity::readPressure(pressure, pressureUnit);
        quantity::checkTemperature(given);
        quantity::checkPressure(at);
        conversion.write(given, at, out);
    }
    out.flush();
}

// The help of one command: what it prints for the values given, then what
// it does with standard input, its examples, and the exit statuses.
struct Texts {
    const char *name;
    const char *summary;
    const char *temperatureName;
    const char *temperatureHelp;
    const char *prints;
    const char *examples;
};

constexpr const char *batchHelp = "Without them, it reads one pair a line from standard input (blanks or a comma\n"
                                  "between, units as above, blank lines skipped) and prints one result a line, in\n"
                                  "order. At the first bad line it stops, naming its line and column, with exit\n"
                                  "status 1: the results printed before it stay valid.\n\n";

void add(CLI::App &app, Direction direction, const Texts &texts)
{
    auto command = std::make_shared<ConvertCommand>();
    command->direction = direction;
    CLI::App *sub = app.add_subcommand(texts.name, texts.summary);
    sub->footer(std::string(texts.prints) + batchHelp + texts.examples + Failure::statusHelp);
    command->temperatureOption = sub->add_option(texts.temperatureName, command->temperature, texts.temperatureHelp);
    command->pressureOption = sub->add_option(
        "PRESSURE", command->pressure, "Pressure, with an optional unit: 10, 1.333kPa, 2mmHg\n(default unit: Torr)");
    command->temperatureOption->type_name("");
    command->pressureOption->type_name("");
    command->options.addTo(*sub);
    sub->add_option("--to", command->to, "Unit of the result: C, F, K or R\n(default: that of the temperature given)")
        ->option_text("UNIT");
    sub->add_option("--digits", command->digits, "Decimals of the result, 0 to 17 (default: 1, as the window)")
        ->option_text("N");
    sub->add_flag("--json", command->json,
                  "One JSON object a result, with the full-precision value,\n"
                  "the profile, the branch used and the inputs as understood");
    sub->callback([command] { command->run(); });
}

} // namespace

void addConvertCommands(CLI::App &app)
{
    add(app, Direction::toAet,
        {"to-aet", "AET of a fraction observed boiling at TEMPERATURE under PRESSURE", "TEMPERATURE",
         "Temperature the fraction boils at: 150, 302F, 423.15K\n(default unit: °C)",
         "With TEMPERATURE and PRESSURE, it prints one AET.\n",
         R"(Examples:
  aet to-aet 150 10                   AET of a fraction boiling at 150 °C under 10 Torr
  aet to-aet 302F 1.333kPa            the same in °F and kPa: 552.4 °F
  aet to-aet 150 10 --to K --digits 3
  aet to-aet 150 10 --profile astm --k 12.5
  aet to-aet < pairs.txt > aet.txt    a file of pairs, one result a line

)"});
    add(app, Direction::fromAet,
        {"from-aet", "Temperature at which a fraction of the given AET boils under PRESSURE", "AET",
         "Atmospheric equivalent temperature: 289.1, 552.4F\n(default unit: °C)",
         "With AET and PRESSURE, it prints the temperature to expect.\n",
         R"(Examples:
  aet from-aet 400 2                  temperature to expect at 2 Torr
  aet from-aet 752F 5mbar --to C      an AET in °F, the answer in °C
  aet from-aet 400 2mmHg --profile astm --json
  printf '350 1\n400 2\n' | aet from-aet

)"});
}
