#pragma once

namespace CLI {
class App;
}

// aet reduce: a distillation run's log turned into its true-boiling-point
// curve, with an AET column, the yields at the cut points, and a plot.
void addReduceCommand(CLI::App &app);
