#include "convertcommand.h"
#include "failure.h"
#include "plancommand.h"
#include "reducecommand.h"

#include <CLI/CLI.hpp>

#include <iostream>

namespace {

constexpr const char *description =
    "aet: atmospheric equivalent temperatures (AET) for distillation at reduced pressure.\n"
    "From the temperature a petroleum fraction boils at under a reduced pressure, it computes\n"
    "the temperature the same fraction would boil at under 760 mmHg, and back.";

constexpr const char *footer = R"(Examples:
  aet to-aet 150 10               AET of a fraction boiling at 150 °C under 10 Torr
  aet to-aet 302F 1.333kPa        the same in °F and kPa
  aet from-aet 400 2mmHg --profile astm
                                  vapour temperature to expect at 2 mmHg, ASTM form
  aet to-aet 150 10 --json        one JSON object, full precision
  printf '150 10\n200 1\n' | aet to-aet
                                  one pair a line on standard input, one result a line

Exit status: 0 done, 1 bad data (a value out of range, a bad input line, a file
that cannot be read or written), 2 bad usage (unknown option or unit, missing or
malformed argument).

Run 'aet COMMAND --help' for the options of a command.)";

int fail(Failure::Status status, const std::string &message)
{
    std::cerr << "aet: " << message << '\n';
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    CLI::App app(description, "aet");
    app.set_version_flag("--version", "aet " AET_VERSION);
    app.footer(footer);
    app.require_subcommand(1, 1);
    addConvertCommands(app);
    addPlanCommand(app);
    addReduceCommand(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForVersion &version) {
        std::cout << version.what() << '\n';
        return 0;
    } catch (const CLI::Success &) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::ParseError &error) {
        return fail(Failure::usage, std::string(error.what()) + " (see 'aet --help')");
    } catch (const Failure &failure) {
        return fail(failure.status(), failure.what());
    }
    return 0;
}
