#pragma once

#include "atomicfile.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The true-boiling-point chart of a run: AET against cumulative yield, the
// curve (the running maximum) over the readings, each pressure stage in its
// own colour, the cut points as guide lines with the yield where each meets
// the curve. All values are in the units the labels name.
struct PlotData {
    struct Stage {
        std::string label;                             // "10 mmHg"
        std::vector<std::pair<double, double>> points; // yield, AET: the readings, thinned
        // yield, AET: the curve over the stage's readings, from where the
        // stage before ended; it never falls.
        std::vector<std::pair<double, double>> curve;
    };
    std::string title;
    std::string subtitle; // the form of the correlation: "Profile astm · K 12.5"
    std::string xLabel;
    std::string yLabel;
    std::string unit; // of the AETs, for the cuts' labels: "°C"
    std::vector<Stage> stages;
    std::vector<double> cuts;
    // The yield at which each cut meets the curve, in the order of cuts;
    // nothing for a cut the run did not reach.
    std::vector<std::optional<double>> cutYields;
};

namespace runlog {
class Reader;
class Reduction;
} // namespace runlog
namespace units {
enum class TemperatureUnit;
}

namespace profiles {
struct Method;
}

// The K correction the method applies, for a reader: "Watson K 12.5", "K
// from SG 0.85", "no K correction".
std::string kCorrection(const profiles::Method &method);

// The log's file name without its folders, or "standard input", for titles.
std::string logTitle(const runlog::Reader &log);

// The chart of a reduced log, temperatures in unit, titled with the file's
// name.
PlotData chartData(const runlog::Reduction &reduction, const runlog::Reader &log, units::TemperatureUnit unit);

enum class PlotFormat { svg, png, pdf };

// The format that the file name's ending names (.svg, .png, .pdf); throws a
// usage Failure for any other.
PlotFormat plotFormat(const std::string &path);

enum class Paper { a4, letter };
// "a4", "letter", in any case.
std::optional<Paper> paperNamed(std::string_view name);

// In the surface's units: pixels for PNG and SVG, points for PDF.
struct PlotSize {
    double width = 900;
    double height = 600;
    double margin = 0; // left blank around the chart: a printer cannot print to a sheet's edge
};
// The sheet, in points (1/72 in): A4 is 210 × 297 mm, Letter 8.5 × 11 in.
// Inline, for the drawing module as well.
inline PlotSize paperSize(Paper paper, bool landscape)
{
    const PlotSize portrait = paper == Paper::a4 ? PlotSize{210 / 25.4 * 72, 297 / 25.4 * 72} : PlotSize{612, 792};
    return landscape ? PlotSize{portrait.height, portrait.width} : portrait;
}

// What --plot-size gives: WxH, or for a PDF a4 or letter (landscape).
// Throws a usage Failure for anything else.
PlotSize plotSize(const std::string &text, PlotFormat format);

// Draws the chart into the file. The drawing code and its library are
// loaded only here, so that aet starts without them.
void drawPlot(const PlotData &data, PlotFormat format, PlotSize size, AtomicFile &file);

// A function of the drawing module, loaded with it on first use; throws a
// data Failure when the module cannot be loaded.
void *drawingFunction(const char *name);

// The drawing itself, in the plotting module: one function for every
// format. False, with what went wrong in error, when it fails.
extern "C" {
bool aetDrawPlot(const PlotData *data, PlotFormat format, PlotSize size, std::FILE *file, std::string *error);
}
