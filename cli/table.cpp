#include "table.h"

#include "quantity.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <ostream>

void printAligned(const std::vector<std::vector<std::string>> &cells, std::ostream &out)
{
    std::vector<std::size_t> widths;
    for (const auto &row : cells) {
        widths.resize(std::max(widths.size(), row.size()), 0);
        for (std::size_t i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], quantity::characters(row[i]));
    }
    for (const auto &row : cells) {
        for (std::size_t i = 0; i < row.size(); ++i)
            out << (i == 0 ? "" : "  ") << std::string(widths[i] - quantity::characters(row[i]), ' ') << row[i];
        out << '\n';
    }
}

void addTableOptions(CLI::App &command, int &digits, bool &csv, bool &json)
{
    command.add_option("--digits", digits, "Decimals of the temperatures in the table (default: 1)")
        ->check(CLI::Range(0, 17))
        ->option_text("N");
    // A blank option text keeps CLI11's "Excludes: ..." out of the help: the
    // descriptions say it.
    auto *csvFlag = command.add_flag("--csv", csv, "Print CSV, full precision (not with --json)")->option_text(" ");
    command.add_flag("--json", json, "Print JSON, full precision (not with --csv)")
        ->excludes(csvFlag)
        ->option_text(" ");
}
