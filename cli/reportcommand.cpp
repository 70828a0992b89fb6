#include "reportcommand.h"

#include "atomicfile.h"
#include "failure.h"
#include "logoptions.h"
#include "methodoptions.h"
#include "plot.h"
#include "quantity.h"
#include "reduction.h"
#include "reportdata.h"
#include "valuelist.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <memory>

namespace {

constexpr const char *footer =
    R"help(The log is read as aet reduce reads it (see 'aet reduce --help'): the same columns,
units, charge and cuts. The report, a PDF on A4 or Letter pages, holds the run
(the file and its date, the charge, the profile and K), the pressure stages with
the yields they cover, the curve as --plot draws it, the AET every 5 % of yield,
the yield at each cut and of each fraction, and the readings whose AET falls
below an earlier one. It is written whole or not at all.

Examples:
  aet report run.csv -o run.pdf
  aet report run.csv -o run.pdf --paper letter --to F --profile astm
  aet report run.csv --charge 500g --cuts 200,350,550 -o run.pdf

Exit status: 0 done, 1 bad data (with file, line and column), 2 bad usage.)help";

struct ReportCommand {
    MethodOptions options;
    LogOptions log;
    std::string input;
    std::string output;
    std::string paper = "a4";
    std::string cuts;
    std::string to;

    void run() const;
};

void ReportCommand::run() const
{
    const profiles::Method method = options.method();
    const runlog::Options logOptions = this->log.options(options);
    const std::optional<Paper> sheet = paperNamed(paper);
    if (!sheet)
        throw Failure(Failure::usage, "--paper " + quantity::quoted(paper) + ": give a4 or letter");
    if (!isStandardOutput(output) && !units::sameName(std::filesystem::path(output).extension().string(), ".pdf"))
        throw Failure(Failure::usage,
                      "-o " + quantity::printable(output) + ": the report is a PDF: the file name must end in .pdf");
    checkOutputs({{"-o", output}}, {input});

    const runlog::InputFile in = runlog::openInput(input);
    runlog::Reader log(in.get(), quantity::printable(input), logOptions);
    const units::TemperatureUnit unit = to.empty() ? log.temperatureUnit() : quantity::temperatureUnitNamed(to);
    AtomicFile out(output);
    const LogReport report = reportOfLog(log, method, valuelist::celsius(valuelist::cutPoints(cuts, unit)), unit);
    if (report.falling > 0)
        std::cerr << "aet: warning: " << log.csv().name() << ": " << report.falling
                  << (report.falling == 1 ? " reading falls" : " readings fall")
                  << " below an earlier AET; the report names "
                  << (report.falling > reportedFalling ? "the first " + std::to_string(reportedFalling) : "them")
                  << '\n';
    drawReport(report.data, *sheet, out);
    out.commit();
}

} // namespace

void addReportCommand(CLI::App &app)
{
    auto command = std::make_shared<ReportCommand>();
    CLI::App *sub = app.add_subcommand("report", "A PDF report of a distillation run from its log");
    sub->footer(footer);
    sub->add_option("RUNLOG", command->input, "The run's log: CSV with a header row, one reading a row")->required();
    sub->add_option("-o,--output", command->output,
                    "Write the report to FILE, a .pdf (replaced whole; - for standard output)")
        ->option_text("FILE")
        ->required();
    sub->add_option("--paper", command->paper, "The paper: a4 or letter (default: a4)")->option_text("NAME");
    command->options.addTo(*sub);
    command->log.addTo(*sub, runlog::Role::temperature, true);
    sub->add_option("--cuts", command->cuts, cutsHelp)->option_text("LIST");
    sub->add_option("--to", command->to, "Unit of the AETs in the report: C, F, K or R (default: that of the log)")
        ->option_text("UNIT");
    sub->callback([command] { command->run(); });
}
