// picturechange: the CPU time one picture change of the calculator window
// costs, from the timer's tick until the window has painted the new picture.
//
//   picturechange [-n TICKS]
//
// Shows the window as the program does, waits until it is exposed, active
// and at rest, then delivers TICKS (26 by default) ticks of its picture
// timer one after another, each followed by 80 ms of event processing, in
// which the change is painted and put on the screen. The time is the whole
// process's CPU clock (every thread), so it holds the idle event loop too.
//
// Prints one line, "first_ms=<ms>,<ms> again_ms=<ms> again_max_ms=<ms>", and
// exits 0: the first two changes, which show pictures 2 and 1 for the first
// time, then the median and the largest of all later changes, each to a
// picture that has been shown before at the same size.

#include "AET_Unit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QTimerEvent>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>
#include <vector>

namespace {

double processCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

void processEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool waitUntilShown(QWidget &window)
{
    QElapsedTimer waited;
    waited.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed() && window.isActiveWindow())) {
        if (waited.elapsed() > 10'000)
            return false;
        processEventsFor(10);
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    int ticks = 26;
    int option = 0;
    while ((option = getopt(argc, argv, "n:")) != -1) {
        if (option != 'n') {
            std::fprintf(stderr, "usage: picturechange [-n TICKS]\n");
            return 64;
        }
        ticks = std::atoi(optarg);
    }
    if (ticks < 3) {
        std::fprintf(stderr, "picturechange: at least 3 ticks, not %d\n", ticks);
        return 64;
    }

    int noArguments = 1;
    QApplication application(noArguments, argv);
    TAET_Form form;
    form.show();
    if (!waitUntilShown(form)) {
        std::fprintf(stderr, "picturechange: the window was never shown and activated\n");
        return 1;
    }
    processEventsFor(300); // the first picture's paint, and what follows the first show

    // The timer's own ticks come every ten seconds, long after this run.
    auto *timer = form.findChild<QTimer *>(QStringLiteral("Timer1"));
    if (!timer || !timer->isActive()) {
        std::fprintf(stderr, "picturechange: the window has no running Timer1\n");
        return 1;
    }
    std::vector<double> costs;
    for (int i = 0; i < ticks; ++i) {
        const double before = processCpuMs();
        QTimerEvent tick(timer->timerId());
        QCoreApplication::sendEvent(timer, &tick);
        processEventsFor(80);
        costs.push_back(processCpuMs() - before);
    }
    std::vector<double> again(costs.begin() + 2, costs.end());
    std::sort(again.begin(), again.end());
    const std::size_t n = again.size();
    const double median = n % 2 ? again[n / 2] : (again[n / 2 - 1] + again[n / 2]) / 2;
    std::printf("first_ms=%.2f,%.2f again_ms=%.2f again_max_ms=%.2f\n", costs[0], costs[1], median, again.back());
    return 0;
}
