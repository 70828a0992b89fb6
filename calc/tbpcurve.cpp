#include "tbpcurve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace tbp {
namespace {

double along(double from, double to, double share)
{
    return from + (to - from) * share;
}

} // namespace

Curve::Curve(std::vector<double> cuts, double step, std::vector<double> yields)
    : cutAets_(std::move(cuts)),
      asked_(std::move(yields))
{
    std::sort(cutAets_.begin(), cutAets_.end());
    nextCut_ = cutAets_.empty() ? std::numeric_limits<double>::infinity() : cutAets_.front();
    std::sort(asked_.begin(), asked_.end());
    asked_.erase(std::unique(asked_.begin(), asked_.end()), asked_.end());
    marks_ = asked_;
    for (long mark = 1; mark * step <= 100.0; ++mark)
        marks_.push_back(static_cast<double>(mark) * step);
    std::sort(marks_.begin(), marks_.end());
    marks_.erase(std::unique(marks_.begin(), marks_.end()), marks_.end());
}

Reading Curve::add(double yield, double aet)
{
    if (!last_) {
        // Whatever comes over before the first reading is not in the log:
        // the points start at the first reading, and the cuts below its AET
        // have no yield.
        last_ = {yield, aet};
        firstYield_ = yield;
        nextMark_ = static_cast<std::size_t>(std::lower_bound(marks_.begin(), marks_.end(), yield) - marks_.begin());
        cutsBelow_ = static_cast<std::size_t>(std::lower_bound(cutAets_.begin(), cutAets_.end(), aet)
                                              - cutAets_.begin());
        cutYields_.assign(cutsBelow_, 0.0);
        passMarks(*last_, *last_);
        passCuts(*last_, *last_);
        ++readings_;
        return Reading::accepted;
    }
    if (yield < last_->yield)
        return Reading::yieldFell;
    const Point next{yield, std::max(aet, last_->aet)};
    // Most readings pass no mark and no cut, and each test is one comparison
    // here.
    if (next.yield >= nextMarkYield_)
        passMarks(*last_, next);
    if (next.aet >= nextCut_)
        passCuts(*last_, next);
    last_ = next;
    ++readings_;
    return aet < next.aet ? Reading::aetFell : Reading::accepted;
}

void Curve::passMarks(Point from, Point to)
{
    for (; nextMark_ < marks_.size() && marks_[nextMark_] <= to.yield; ++nextMark_) {
        const double mark = marks_[nextMark_];
        const double share = to.yield > from.yield ? (mark - from.yield) / (to.yield - from.yield) : 1.0;
        points_.push_back({mark, along(from.aet, to.aet, share)});
    }
    nextMarkYield_ = nextMark_ < marks_.size() ? marks_[nextMark_] : std::numeric_limits<double>::infinity();
}

void Curve::passCuts(Point from, Point to)
{
    while (cutYields_.size() < cutAets_.size() && cutAets_[cutYields_.size()] <= to.aet) {
        const double cut = cutAets_[cutYields_.size()];
        const double share = to.aet > from.aet ? (cut - from.aet) / (to.aet - from.aet) : 1.0;
        cutYields_.push_back(along(from.yield, to.yield, std::max(share, 0.0)));
    }
    nextCut_ = cutYields_.size() < cutAets_.size() ? cutAets_[cutYields_.size()]
                                                   : std::numeric_limits<double>::infinity();
}

std::vector<SummaryPoint> Curve::summaryPoints() const
{
    std::vector<SummaryPoint> merged;
    for (const Point &p : points_)
        merged.push_back({p.yield, p.aet});
    // The points hold every mark from the first reading's yield to the
    // last's.
    for (const double yield : asked_) {
        if (!last_ || yield < firstYield_ || yield > last_->yield)
            merged.push_back({yield, std::nullopt, last_ && yield < firstYield_});
    }
    std::stable_sort(merged.begin(), merged.end(),
                     [](const SummaryPoint &a, const SummaryPoint &b) { return a.yield < b.yield; });
    return merged;
}

std::vector<Cut> Curve::cuts() const
{
    std::vector<Cut> result;
    for (std::size_t i = 0; i < cutAets_.size(); ++i) {
        Cut cut{cutAets_[i], std::nullopt, std::nullopt, i < cutsBelow_};
        if (i < cutYields_.size() && !cut.belowFirstReading) {
            cut.yield = cutYields_[i];
            if (i == 0 || i > cutsBelow_)
                cut.fraction = cutYields_[i] - (i == 0 ? 0.0 : cutYields_[i - 1]);
        }
        result.push_back(cut);
    }
    return result;
}

namespace {

// A slice's two points, or one when they are the same.
void keepSlice(std::vector<Point> &points, Point first, Point second)
{
    points.push_back(first);
    if (second.yield != first.yield || second.aet != first.aet)
        points.push_back(second);
}

bool withinRatio(double pressure, double of)
{
    return std::abs(std::log(pressure / of)) <= std::log(ThinnedCurve::stageRatio);
}

} // namespace

void ThinnedCurve::add(double yield, double aet, double pressure)
{
    const Point point{yield, aet};
    highest_ = std::max(highest_, aet);
    const Point top{yield, highest_};
    if (current_.empty() || withinRatio(pressure, current_.meanPressure())) {
        // Back where the stage was: what looked like a new one was not.
        if (!pending_.empty())
            current_.absorb(std::exchange(pending_, {}));
        current_.add(point, top, pressure);
        return;
    }
    if (!pending_.empty() && !withinRatio(pressure, pending_.firstPressure()))
        current_.absorb(std::exchange(pending_, {}));
    pending_.add(point, top, pressure);
    if (pending_.lastYield() - current_.lastYield() >= stageMinimumYield) {
        stages_.push_back(current_.finished());
        current_ = std::exchange(pending_, {});
    }
}

std::vector<ThinnedCurve::Stage> ThinnedCurve::stages() const
{
    std::vector<Stage> stages = stages_;
    Binned current = current_;
    Binned pending = pending_;
    if (!pending.empty() && pending.lastYield() - current.lastYield() < stageMinimumYield)
        current.absorb(std::exchange(pending, {}));
    if (!current.empty())
        stages.push_back(current.finished());
    if (!pending.empty())
        stages.push_back(pending.finished());
    for (std::size_t i = 1; i < stages.size(); ++i)
        stages[i].curve.insert(stages[i].curve.begin(), stages[i - 1].curve.back());
    return stages;
}

void ThinnedCurve::Binned::add(Point point, Point top, double pressure)
{
    if (readings_ == 0)
        firstPressure_ = pressure;
    pressureSum_ += pressure;
    ++readings_;
    last_ = point;
    addReading(point);
    addTop(top);
}

void ThinnedCurve::Binned::addReading(Point point)
{
    const long bin = std::lround(std::floor(point.yield / binWidth));
    if (bin != bin_) {
        flushReadings();
        bin_ = bin;
        low_ = high_ = point;
        highFirst_ = false;
        return;
    }
    if (point.aet < low_.aet) {
        low_ = point;
        highFirst_ = true;
    } else if (point.aet > high_.aet) {
        high_ = point;
        highFirst_ = false;
    }
}

void ThinnedCurve::Binned::addTop(Point top)
{
    const long bin = std::lround(std::floor(top.yield / binWidth));
    if (bin != curveBin_) {
        flushCurve();
        curveBin_ = bin;
        curveFirst_ = top;
    }
    curveLast_ = top;
}

// The other's thinned points go through this one's slices again, so that a
// slice that both share still keeps two of them.
void ThinnedCurve::Binned::absorb(Binned &&other)
{
    other.flush();
    for (const Point &point : other.points_)
        addReading(point);
    for (const Point &top : other.curve_)
        addTop(top);
    pressureSum_ += other.pressureSum_;
    readings_ += other.readings_;
    last_ = other.last_;
}

ThinnedCurve::Stage ThinnedCurve::Binned::finished()
{
    flush();
    return {meanPressure(), readings_, std::move(points_), std::move(curve_)};
}

void ThinnedCurve::Binned::flush()
{
    flushReadings();
    flushCurve();
}

void ThinnedCurve::Binned::flushReadings()
{
    if (bin_ < 0)
        return;
    keepSlice(points_, highFirst_ ? high_ : low_, highFirst_ ? low_ : high_);
    bin_ = -1;
}

void ThinnedCurve::Binned::flushCurve()
{
    if (curveBin_ < 0)
        return;
    keepSlice(curve_, curveFirst_, curveLast_);
    curveBin_ = -1;
}

} // namespace tbp
