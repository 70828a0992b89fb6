#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

// The true-boiling-point curve of a distillation run, built one reading at a
// time: the AET against the cumulative yield. Memory does not grow with the
// number of readings, so a log of any length can be reduced in one pass.
namespace tbp {

// The cut points of a crude assay, AET in °C.
inline const std::vector<double> standardCuts{65, 100, 150, 175, 200, 250, 300, 343, 370, 400, 450, 500, 538, 565};

struct Point {
    double yield; // % of the charge
    double aet;   // °C
};

// A cut and the fraction that ends at it: from the cut before (or the start
// of the run for the first cut) up to this one. No yield when the run did
// not reach the cut, or when the log starts above it: what distilled below
// the first reading is not in the log. No fraction where either yield is
// unknown.
struct Cut {
    double aet;
    std::optional<double> yield;
    std::optional<double> fraction;
    bool belowFirstReading = false;
};

// A yield of a summary and its AET; none when the run has no reading there.
struct SummaryPoint {
    double yield;
    std::optional<double> aet;
    bool belowFirstReading = false;
};

enum class Reading {
    accepted,
    aetFell,   // kept, but the curve carries the highest AET before it on
    yieldFell, // refused: a cumulative yield cannot fall
};

// The curve through the readings in their order, with one rule for a reading
// whose AET falls below an earlier one (a change of pressure stage, a
// glitch): the curve takes the running maximum, the highest AET so far, since
// whatever distilled up to that yield boiled at no more than that. Between
// readings the curve is linear in yield.
class Curve
{
public:
    // cuts in °C, in any order; a summary point every step % of yield, and
    // at each of the yields asked for besides.
    explicit Curve(std::vector<double> cuts, double step = 5.0, std::vector<double> yields = {});

    Reading add(double yield, double aet);

    std::size_t readings() const { return readings_; }
    // The yield and running-maximum AET of the last reading.
    std::optional<Point> last() const { return last_; }

    // The AET at every step of yield, and every yield asked for, that the
    // run reached, from the first reading on, rising.
    const std::vector<Point> &points() const { return points_; }
    // The points with the yields asked for that they lack, rising: those
    // have no AET, below the first reading's yield or beyond the last's.
    std::vector<SummaryPoint> summaryPoints() const;

    // The yield at each cut, from the lowest up: interpolated between the two
    // readings around it.
    std::vector<Cut> cuts() const;

private:
    void passMarks(Point from, Point to);
    void passCuts(Point from, Point to);

    std::vector<double> cutAets_;
    std::vector<double> cutYields_; // of the cuts reached so far, in order
    std::size_t cutsBelow_ = 0;     // below the first reading's AET
    double nextCut_;                // the AET of the first cut not reached; infinity after the last
    std::vector<double> asked_;     // the yields asked for, rising
    std::vector<double> marks_;     // the yields of the points, rising
    std::size_t nextMark_ = 0;
    double nextMarkYield_ = 0.0; // the yield of the first mark not reached; infinity after the last
    std::vector<Point> points_;
    double firstYield_ = 0.0;
    std::optional<Point> last_;
    std::size_t readings_ = 0;
};

// The readings as a chart shows them, each pressure stage on its own. A
// stage starts where the pressure moves away from the stage's mean by more
// than stageRatio either way and stays there, within that ratio of where it
// went, over stageMinimumYield % of the charge: a gauge that flips between
// two readings on either side of a threshold makes no stage at every flip.
// Within a stage, the readings in each slice of binWidth % of yield are
// thinned to the lowest and the highest AET, in their order, so the drawn
// line keeps every spike, and the curve (the running maximum, which never
// falls) to its first and last point in the slice; the memory stays bounded
// by the number of slices, whatever the number of readings.
class ThinnedCurve
{
public:
    static constexpr double stageRatio = 1.5;
    static constexpr double stageMinimumYield = 0.5;
    static constexpr double binWidth = 0.05;

    struct Stage {
        double pressure;           // the mean of its readings, in the readings' unit
        std::size_t readings;      // how many readings it holds
        std::vector<Point> points; // AET as given, not the running maximum
        // The running maximum over the stage's readings, from the last point
        // of the stage before on, so that the stages' curves join.
        std::vector<Point> curve;
    };

    void add(double yield, double aet, double pressure);
    // The stages with every reading added so far.
    std::vector<Stage> stages() const;

private:
    // The readings of one stage, thinned as they come.
    class Binned
    {
    public:
        bool empty() const { return readings_ == 0; }
        double meanPressure() const { return pressureSum_ / static_cast<double>(readings_); }
        double firstPressure() const { return firstPressure_; }
        double lastYield() const { return last_.yield; }
        // point: the reading; top: the running maximum there.
        void add(Point point, Point top, double pressure);
        // Everything in other, which follows this in yield, taken over.
        void absorb(Binned &&other);
        Stage finished();

    private:
        void addReading(Point point);
        void addTop(Point top);
        void flush();
        void flushReadings();
        void flushCurve();

        std::vector<Point> points_;
        std::vector<Point> curve_;
        double pressureSum_ = 0.0;
        double firstPressure_ = 0.0;
        std::size_t readings_ = 0;
        long bin_ = -1;
        Point low_{};
        Point high_{};
        Point last_{};
        bool highFirst_ = false;
        long curveBin_ = -1;
        Point curveFirst_{}; // of the running maximum in its open slice
        Point curveLast_{};
    };

    std::vector<Stage> stages_;
    double highest_ = -std::numeric_limits<double>::infinity();
    Binned current_;
    Binned pending_; // readings away from the current stage, not yet one of their own
};

} // namespace tbp
