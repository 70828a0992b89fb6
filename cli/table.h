#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// Prints rows of cells as right-aligned columns, each as wide as its widest
// cell in characters (not bytes: "°C" is two), two blanks between.
void printAligned(const std::vector<std::vector<std::string>> &cells, std::ostream &out);

namespace CLI {
class App;
}

// The options of a command that prints a table: --digits for its
// temperatures, and --csv or --json for machines, at full precision.
void addTableOptions(CLI::App &command, int &digits, bool &csv, bool &json);
