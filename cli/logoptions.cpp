#include "logoptions.h"

#include "methodoptions.h"
#include "quantity.h"

#include <CLI/CLI.hpp>

namespace {

std::optional<distillate::Amount> readCharge(const std::string &text)
{
    if (text.empty())
        return std::nullopt;
    const std::optional<distillate::Amount> charge = quantity::readAmount(text);
    if (!charge)
        throw Failure(Failure::usage,
                      "--charge " + quantity::quoted(text)
                          + ": give the charge as a positive amount with its unit, for example "
                            "500g, 1.5kg, 750mL or 1L");
    return charge;
}

char readDelimiter(const std::string &text)
{
    if (text.empty())
        return 0;
    if (text == "," || text == ";")
        return text.front();
    if (text == "tab" || text == "\t")
        return '\t';
    throw Failure(Failure::usage, "--delimiter " + quantity::quoted(text) + ": give ',', ';' or tab");
}

} // namespace

void LogOptions::addTo(CLI::App &command, runlog::Role measured, bool distillate)
{
    columns_.measured = measured;
    columns_.distillate = distillate;
    const std::size_t before = command.get_options().size();
    if (measured == runlog::Role::aet)
        command.add_option("--aet-col", columns_.temperatureColumn, "The AET's column: name or number")
            ->option_text("COLUMN");
    else
        command.add_option("--temp-col", columns_.temperatureColumn, "The vapour temperature's column: name or number")
            ->option_text("COLUMN");
    command.add_option("--pressure-col", columns_.pressureColumn, "The pressure's column: name or number")
        ->option_text("COLUMN");
    if (distillate) {
        command.add_option("--yield-col", columns_.yieldColumn, "The cumulative distillate's column: name or number")
            ->option_text("COLUMN");
        command
            .add_option("--charge", charge_,
                        "The charge, by mass (g, kg) or volume (mL, L): the distillate column holds amounts of it")
            ->option_text("AMOUNT");
    }
    command
        .add_option("--delimiter", delimiter_,
                    "What separates the fields: ',', ';' or tab (default: found from the header line)")
        ->option_text("CHAR");
    command.add_flag("--decimal-comma", columns_.decimalComma,
                     "Numbers have a decimal comma (as a file separated by ';' has anyway)");
    const std::vector<CLI::Option *> all = command.get_options();
    added_.assign(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
}

runlog::Options LogOptions::options(const MethodOptions &method) const
{
    runlog::Options options = columns_;
    options.temperatureUnit = method.temperatureUnit();
    options.pressureUnit = method.pressureUnit();
    options.charge = readCharge(charge_);
    options.delimiter = readDelimiter(delimiter_);
    return options;
}

std::string LogOptions::firstGiven() const
{
    for (const CLI::Option *option : added_) {
        if (option->count() > 0)
            return option->get_name();
    }
    return {};
}
