#include "convertcommand.h"

#include "atomicfile.h"
#include "batch.h"
#include "conversion.h"
#include "linereader.h"
#include "logoptions.h"
#include "methodoptions.h"
#include "output.h"
#include "quantity.h"
#include "reduction.h"
#include "runlog.h"
#include "valuepair.h"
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
    LogOptions log;
    std::vector<std::string> values; // a temperature and a pressure, as words, or files
    std::string output;
    std::string to;
    std::string digits;
    bool json = false;

    void run() const;
    Conversion conversion() const;
    int decimals() const;
    void convertStandardInput(const Conversion &conversion, Output &out) const;
    void convertValues(const Conversion &conversion, Output &out) const;
    void convertFiles(const Conversion &conversion) const;
    void convertFile(const std::string &path, const Conversion &conversion, std::FILE *out) const;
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

// The values as one line of words, read as a batch line is, so that a unit
// may stand after a blank ("500 °F 5 kPa", "10 mm Hg") unquoted.
void ConvertCommand::convertValues(const Conversion &conversion, Output &out) const
{
    std::string line;
    for (const std::string &value : values)
        line += (line.empty() ? "" : " ") + value;
    valuepair::Pair pair;
    try {
        valuepair::read(line, options.temperatureUnit(), options.pressureUnit(), pair, Failure::usage);
    } catch (const valuepair::BadValue &bad) {
        throw Failure(bad.status(),
                      std::string(bad.what())
                          + (bad.missing ? " (give a temperature and a pressure, files, or nothing to read pairs from "
                                           "standard input)"
                                         : ""));
    }
    conversion.write(pair.temperature, pair.pressure, out);
}

// Values start as numbers do; files do not, or are "-", standard input. A
// file whose name starts with a digit is written ./150.csv.
bool namesFiles(const std::vector<std::string> &values)
{
    const std::string &first = values.front();
    return first == "-" || first.find_first_of("0123456789+-.") != 0;
}

// "l50 10" is taken for files, as its first word does not start as a number
// does; a missing file without a dot or a folder in its name was most likely
// meant as a value.
std::string_view mistypedValueHint(const std::string &path)
{
    if (path.find_first_of("./") != std::string::npos)
        return {};
    return "; a temperature starts with a digit, a sign or a point";
}

void ConvertCommand::convertFiles(const Conversion &conversion) const
{
    if (json)
        throw Failure(Failure::usage, "--json is for values: a file gets a column of results");
    if (!output.empty() && values.size() > 1)
        throw Failure(Failure::usage, "-o takes one file's results: give one file, or leave -o out");
    checkOutputs({{"-o", output.empty() ? "-" : output}}, values);
    std::optional<AtomicFile> file;
    if (!output.empty() && !isStandardOutput(output))
        file.emplace(output);
    for (const std::string &path : values)
        convertFile(path, conversion, file ? file->file() : stdout);
    if (file)
        file->commit();
}

// The file as it is, a column of results added, or rewritten where it has
// one: the AET for to-aet, the vapour temperature for from-aet.
void ConvertCommand::convertFile(const std::string &path, const Conversion &conversion, std::FILE *out) const
{
    const bool toAet = direction == Direction::toAet;
    runlog::Options readOptions = log.options(options);
    readOptions.emptyCells = true;
    const runlog::InputFile in = runlog::openInput(path, mistypedValueHint(path));
    runlog::Reader file(in.get(), quantity::printable(path), readOptions);
    const std::string_view name = toAet ? "AET" : "Vapour temperature";
    const units::TemperatureUnit unit = conversion.to.value_or(file.temperatureUnit());
    LogWriter writer(out, file.csv().dialect(), file.columnCalled(name));
    const auto missing = [&] { return file.headerSize() - std::min(file.headerSize(), file.csv().size()); };
    if (file.csv().byteOrderMark())
        writer.raw("\xEF\xBB\xBF");
    writer.raw(file.csv().skipped());
    writer.header(file.csv().record(), missing(), std::string(name) + " [" + std::string(units::symbol(unit)) + "]");
    while (file.next()) {
        writer.raw(file.csv().skipped());
        if (!file.hasValues()) {
            writer.emptyRow(file.csv().record(), missing());
            continue;
        }
        const runlog::Reading &r = file.reading();
        const double value = units::fromCelsius(conversion.result(r.temperature, r.pressure).celsius, unit);
        writer.row(file.csv().record(), missing(), value, conversion.digits, file.decimalComma());
    }
    writer.raw(file.csv().skipped());
}

void ConvertCommand::run() const
{
    // Every option is checked before any input is read.
    const Conversion conversion = this->conversion();
    if (!values.empty() && namesFiles(values)) {
        convertFiles(conversion);
        return;
    }
    // A column option where there are no columns is a sign that a CSV was
    // meant; ignored, it would leave the user believing it took effect.
    if (const std::string option = log.firstGiven(); !option.empty())
        throw Failure(Failure::usage,
                      option + " is for CSV files: "
                          + (values.empty() ? "give - to read one from standard input, where lines of pairs have no "
                                              "columns"
                                            : "values given as arguments have no columns"));
    if (!output.empty())
        throw Failure(Failure::usage, "-o is for files: values print their result");
    Output out(standardOutput());
    if (values.empty())
        convertStandardInput(conversion, out);
    else
        convertValues(conversion, out);
    out.flush();
}

// The help of one command: what it prints for the values given, then what
// it does with standard input and with files, its examples, and the exit
// statuses.
struct Texts {
    const char *name;
    const char *summary;
    const char *valuesHelp;
    const char *prints;
    const char *examples;
};

constexpr const char *batchHelp = "Without values, it reads one pair a line from standard input (blanks or a comma\n"
                                  "between, units as above, blank lines skipped) and prints one result a line, in\n"
                                  "order; with --json, one JSON object a line (NDJSON). At the first bad line it\n"
                                  "stops, naming its line and column, with exit status 1: the results printed\n"
                                  "before it stay valid.\n\n";

constexpr const char *filesHelp = "With files (CSV with a header row; - for standard input), it writes each file as\n"
                                  "it is with a column of results added, or rewritten where the file has it: every\n"
                                  "other column, the quoting, the delimiter and the line ends stay. The columns are\n"
                                  "found as aet reduce finds them (see 'aet reduce --help'); a row whose\n"
                                  "temperature or pressure is empty gets an empty result. A file whose name starts\n"
                                  "with a digit is written ./NAME, else it reads as a value.\n\n";

void add(CLI::App &app, Direction direction, const Texts &texts)
{
    auto command = std::make_shared<ConvertCommand>();
    command->direction = direction;
    CLI::App *sub = app.add_subcommand(texts.name, texts.summary);
    sub->footer(std::string(texts.prints) + batchHelp + filesHelp + texts.examples + Failure::statusHelp);
    sub->add_option("VALUES", command->values, texts.valuesHelp)->type_name("");
    command->options.addTo(*sub);
    sub->add_option("--to", command->to, "Unit of the result: C, F, K or R\n(default: that of the temperature given)")
        ->option_text("UNIT");
    sub->add_option("--digits", command->digits, "Decimals of the result, 0 to 17 (default: 1, as the window)")
        ->option_text("N");
    sub->add_flag("--json", command->json,
                  "One JSON object a result (a line each for standard input),\nwith the full-precision value, "
                  "the profile, the branch\nused and the inputs as understood");
    sub->add_option("-o,--output", command->output, "With files: write the results to FILE (replaced whole)")
        ->option_text("FILE");
    command->log.addTo(*sub, direction == Direction::toAet ? runlog::Role::temperature : runlog::Role::aet, false);
    sub->callback([command] { command->run(); });
}

} // namespace

void addConvertCommands(CLI::App &app)
{
    add(app, Direction::toAet,
        {"to-aet", "AET of a fraction observed boiling at a temperature under a pressure",
         "A temperature and a pressure, each with an optional unit,\n"
         "straight after it or as a word of its own: 150 10,\n"
         "302F 1.333kPa, 500 °F 5 kPa (default units: °C, Torr);\n"
         "or CSV files to add an AET column to",
         "With a temperature and a pressure, it prints one AET.\n",
         R"(Examples:
  aet to-aet 150 10                   AET of a fraction boiling at 150 °C under 10 Torr
  aet to-aet 302F 1.333kPa            the same in °F and kPa: 552.4 °F
  aet to-aet 500 °F 10 mm Hg          units as words of their own
  aet to-aet 150 10 --to K --digits 3
  aet to-aet 150 10 --k 12.5          with the K correction
  aet to-aet < pairs.txt > aet.txt    a file of pairs, one result a line
  aet to-aet readings.csv -o readings-aet.csv
                                      the spreadsheet with an AET column

)"});
    add(app, Direction::fromAet,
        {"from-aet", "Temperature at which a fraction of the given AET boils under a pressure",
         "An AET and a pressure, each with an optional unit:\n"
         "400 2, 752F 5mbar (default units: °C, Torr); or CSV\n"
         "files with AET and pressure columns, to add the\n"
         "vapour temperature to",
         "With an AET and a pressure, it prints the temperature to expect.\n",
         R"(Examples:
  aet from-aet 400 2                  temperature to expect at 2 Torr
  aet from-aet 752F 5mbar --to C      an AET in °F, the answer in °C
  aet from-aet 400 2mmHg --json
  printf '350 1\n400 2\n' | aet from-aet
  aet from-aet cuts.csv               a Vapour temperature column for each row

)"});
}
