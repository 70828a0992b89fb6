#pragma once

#include "runlog.h"

#include <string>
#include <vector>

namespace CLI {
class App;
class Option;
} // namespace CLI
class MethodOptions;

// The options of every command that reads a log or a spreadsheet: which
// columns to read, how the file separates fields and writes decimals, and
// the charge that amounts of distillate are shares of.
class LogOptions
{
public:
    // measured: what the temperature column holds, a vapour temperature or
    // an AET; distillate: the command reads the cumulative distillate too.
    void addTo(CLI::App &command, runlog::Role measured, bool distillate);

    // The reader's options, with the units of columns whose header names
    // none from the method's options. Throws Failure (usage) for a value it
    // does not know.
    runlog::Options options(const MethodOptions &method) const;

    // The name of the first of these options the command line gives, for
    // a command to refuse where it reads no file; empty when none.
    std::string firstGiven() const;

private:
    std::vector<const CLI::Option *> added_;
    runlog::Options columns_;
    std::string charge_;
    std::string delimiter_;
};

// What --cuts takes, for the commands that read a log's cuts.
inline constexpr const char *cutsHelp = "Cut points (AET), comma-separated, in the unit of the AETs unless given "
                                        "(default: 65,100,150,175,200,250,300,343,370,400,450,500,538,565 °C)";
