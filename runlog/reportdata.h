#pragma once

#include "plot.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// A run's report, as aet report writes it and the run window exports it:
// the run, its pressure stages, the curve, the AET every 5 % of yield, the
// cuts, and the readings whose AET fell. Every number is text already,
// written as aet writes it, so that the drawing only lays it out.
struct ReportData {
    struct Column {
        std::string title;
        bool numeric; // right-aligned
    };
    struct Table {
        std::string title;
        std::string note; // a line under the title; empty for none
        std::vector<Column> columns;
        std::vector<std::vector<std::string>> rows;
    };
    std::string title;
    std::string file; // the log's name, for the foot of each page
    std::vector<std::pair<std::string, std::string>> facts;
    Table stages;
    PlotData chart;
    Table points;
    Table cuts;
    Table falling;
};

// A reading whose AET fell below the highest before it, as reduceAll tells
// it: its line, its AET and that highest, in °C.
struct FallingReading {
    long line;
    double aet;
    double highest;
};

// The report names this many falling readings; the rest are counted.
inline constexpr std::size_t reportedFalling = 10;

namespace runlog {
class Reader;
class Reduction;
} // namespace runlog
namespace profiles {
struct Method;
}
namespace units {
enum class TemperatureUnit;
}

// The report of a reduced log, temperatures in unit. firstFalling: the
// first readings whose AET fell, up to reportedFalling of them; the
// reduction counts them all. The log's date is its file's.
ReportData reportData(const runlog::Reduction &reduction, const runlog::Reader &log, units::TemperatureUnit unit,
                      const std::vector<FallingReading> &firstFalling);

// A log read to its end and reduced for its report, as aet report and the
// run window's export both do it: cuts in °C, temperatures in unit. Throws a
// data Failure at a bad reading, or for a log without readings. falling:
// how many readings fell, of which the report names the first.
struct LogReport {
    ReportData data;
    std::size_t falling;
};
LogReport reportOfLog(runlog::Reader &log, const profiles::Method &method, const std::vector<double> &cuts,
                      units::TemperatureUnit unit);

// Writes the report as a PDF into the file, through the drawing module,
// which is loaded only here.
void drawReport(const ReportData &data, Paper paper, AtomicFile &file);

// The report's drawing, in the plotting module. False, with what went wrong
// in error, when it fails.
extern "C" {
bool aetWriteReport(const ReportData *data, Paper paper, std::FILE *file, std::string *error);
}
