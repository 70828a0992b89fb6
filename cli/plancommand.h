#pragma once

namespace CLI {
class App;
}

// aet plan: before a run, the vapour temperature at which to take each cut
// at each pressure stage, and how far the pressure may rise before the
// vapour gets too hot.
void addPlanCommand(CLI::App &app);
