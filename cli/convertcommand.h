#pragma once

namespace CLI {
class App;
}

// aet to-aet and aet from-aet: one conversion from the command line, or one
// a line from standard input.
void addConvertCommands(CLI::App &app);
