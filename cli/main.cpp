#include "convertcommand.h"
#include "curvecommand.h"
#include "failure.h"
#include "kcommand.h"
#include "output.h"
#include "plancommand.h"
#include "quantity.h"
#include "reducecommand.h"
#include "reportcommand.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string_view>
#include <vector>

namespace {

constexpr const char *description =
    "aet: atmospheric equivalent temperatures (AET) for distillation at reduced pressure.\n"
    "From the temperature a petroleum fraction boils at under a reduced pressure, it computes\n"
    "the temperature the same fraction would boil at under 760 mmHg (its AET), and back.\n";

constexpr const char *footer = R"(Values: a number with an optional unit, straight after it or as a word of its own;
numbers may have an exponent (1.5e-3).
  temperatures  C (or °C), F, K, R (Rankine); without a unit: °C or --temp-unit
  pressures     torr, mmHg (or mm Hg), kPa, Pa, mbar, hPa, bar, psia, inHg, atm,
                mTorr, micron; without a unit: Torr or --pressure-unit.
                psi alone is refused: give psia, an absolute pressure
  Units are case-insensitive. aet takes 0 to 800 °C and 0.001 Torr to 5 atm, in
  any unit, and refuses, never clamps, a value outside.

Profiles (--profile): astm (default) and api are the published forms of the
correlation, with exact unit factors; window gives the calculator window's
digits. --k K corrects for the Watson characterization factor; --sg or --api
work K out from the fraction's density and its own AET.

Examples:
  aet to-aet 150 10               AET of a fraction boiling at 150 °C under 10 Torr
  aet to-aet 302F 1.333kPa        the same in °F and kPa
  aet from-aet 400 2 mm Hg        temperature to expect at 2 mmHg
  aet to-aet 150 10 --json        one JSON object, full precision
  printf '150 10\n200 1\n' | aet to-aet
                                  one pair a line on standard input, one result a line
  aet to-aet readings.csv -o out.csv
                                  a spreadsheet with an AET column added
  aet plan --max-vapour 300       the cut plan, and how low the pressure must go
  aet reduce run.csv -o run-aet.csv --plot tbp.png
                                  a run's log reduced to its true-boiling-point curve

)";

int fail(Failure::Status status, const std::string &message)
{
    std::cerr << "aet: " << message << '\n';
    return status;
}

std::string commandNames(const CLI::App &app)
{
    std::string names;
    for (const CLI::App *command : app.get_subcommands({}))
        names += (names.empty() ? "" : ", ") + command->get_name();
    return names;
}

// The command being read, or the program itself before any command.
const CLI::App &commandRead(const CLI::App &app)
{
    for (const CLI::App *command : app.get_subcommands({})) {
        if (command->parsed())
            return *command;
    }
    return app;
}

// "aet --help", or the help of the command that was being read.
std::string helpHint(const CLI::App &app)
{
    const CLI::App &command = commandRead(app);
    return &command == &app ? " (see 'aet --help')" : " (see 'aet " + command.get_name() + " --help')";
}

bool looksLikeOption(const std::string &argument)
{
    return argument.size() > 1 && argument[0] == '-' && !std::isdigit(static_cast<unsigned char>(argument[1]))
        && argument[1] != '.';
}

// What could not be placed, told by the first unknown option where there is
// one, as the values after it are only left over because of it; a name that
// begins a few options' names ("--pressure") is answered with them.
std::string leftOver(const CLI::App &command, const std::string &what)
{
    std::vector<std::string> arguments = command.remaining();
    // Values after "--" are not kept as remaining; the message lists them,
    // last first.
    if (arguments.empty()) {
        std::istringstream words(what.substr(what.find(": ") + 2));
        arguments.assign(std::istream_iterator<std::string>(words), {});
        std::reverse(arguments.begin(), arguments.end());
    }
    const auto option = std::find_if(arguments.begin(), arguments.end(), looksLikeOption);
    if (option == arguments.end())
        return arguments.empty() ? "an unexpected argument" : "unexpected argument \"" + arguments.front() + "\"";
    std::vector<std::string> meant;
    for (const CLI::Option *known : command.get_options()) {
        for (const std::string &name : known->get_lnames()) {
            if (option->size() > 2 && option->starts_with("--") && name.starts_with(option->substr(2)))
                meant.push_back("--" + name);
        }
    }
    if (meant.empty() || meant.size() > 3)
        return "unknown option " + *option;
    return "unknown option " + *option + "; did you mean " + quantity::joined(meant, " or ") + "?";
}

// The argument library's messages, reworded where a person would stumble.
std::string readable(const CLI::ParseError &error, const CLI::App &app, int argc, char **argv)
{
    const std::string what = error.what();
    if (dynamic_cast<const CLI::ExtrasError *>(&error))
        return leftOver(commandRead(app), what);
    if (dynamic_cast<const CLI::RequiredError *>(&error) && what.starts_with("A subcommand")) {
        if (argc == 1)
            return "a command is needed: " + commandNames(app);
        if (argv[1][0] == '-')
            return "unknown option " + std::string(argv[1]);
        return "unknown command \"" + std::string(argv[1]) + "\"; the commands are " + commandNames(app);
    }
    if (dynamic_cast<const CLI::RequiredError *>(&error) && what.ends_with(" is required")) {
        const std::string name = what.substr(0, what.find(' '));
        return name.starts_with('-') ? "the option " + name + " is needed" : "the argument " + name + " is missing";
    }
    if (dynamic_cast<const CLI::ArgumentMismatch *>(&error) && what.ends_with(" missing"))
        return what.substr(0, what.find(':')) + " needs a value";
    std::string text = what;
    text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

// A help or a version written whole, or a failure that says why not.
int printed(const std::string &text)
{
    try {
        Output out(standardOutput());
        out.append(text);
        out.flush();
    } catch (const Failure &failure) {
        return fail(failure.status(), failure.what());
    }
    return 0;
}

// "aet help [COMMAND]" is "aet [COMMAND] --help", as git has it; a name that
// is no command is left for the parser to say so.
std::vector<char *> withHelpAsOption(const CLI::App &app, int argc, char **argv)
{
    static char helpOption[] = "--help";
    std::vector<char *> arguments(argv, argv + argc);
    if (argc < 2 || std::string_view(argv[1]) != "help")
        return arguments;
    arguments.erase(arguments.begin() + 1);
    const auto commands = app.get_subcommands({});
    if (argc == 2 || std::any_of(commands.begin(), commands.end(), [&](const CLI::App *command) {
            return command->get_name() == argv[2];
        }))
        arguments.push_back(helpOption);
    return arguments;
}

// What went to standard output through the streams must have reached it: a
// full disk is a failure like any other, not a silent success.
int finishOutput()
{
    errno = 0;
    std::cout.flush();
    if (std::fflush(stdout) == 0 && !std::ferror(stdout) && std::cout)
        return 0;
    return fail(Failure::data,
                std::string("cannot write to standard output")
                    + (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string()));
}

} // namespace

int main(int argc, char **argv)
{
    CLI::App app(description, "aet");
    app.set_version_flag("--version", "aet " AET_VERSION);
    app.footer(footer + std::string(Failure::statusHelp)
               + "\n\nRun 'aet help COMMAND' (or 'aet COMMAND --help') for the options of a command.");
    app.require_subcommand(1, 1);
    app.get_formatter()->column_width(32);
    app.get_formatter()->label("SUBCOMMAND", "COMMAND");
    app.get_formatter()->label("Subcommands", "Commands");
    app.get_formatter()->label("Positionals", "Arguments");
    addConvertCommands(app);
    addPlanCommand(app);
    addReduceCommand(app);
    addReportCommand(app);
    addCurveCommand(app);
    addKCommand(app);
    for (CLI::App *command : app.get_subcommands({}))
        command->group("Commands");
    std::vector<char *> arguments = withHelpAsOption(app, argc, argv);
    argc = static_cast<int>(arguments.size());
    argv = arguments.data();
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForVersion &version) {
        return printed(version.what() + std::string("\n"));
    } catch (const CLI::CallForHelp &) {
        return printed(app.help());
    } catch (const CLI::ParseError &error) {
        return fail(Failure::usage, readable(error, app, argc, argv) + helpHint(app));
    } catch (const Failure &failure) {
        return fail(failure.status(), failure.what());
    } catch (const std::bad_alloc &) {
        return fail(Failure::data, "out of memory");
    } catch (const std::exception &error) {
        // Nothing should come here; what does still ends as a failure with
        // its one line, never as an abort.
        return fail(Failure::data, error.what());
    }
    return finishOutput();
}
