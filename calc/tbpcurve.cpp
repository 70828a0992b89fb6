#include "tbpcurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tbp {
namespace {

double along(double from, double to, double share)
{
    return from + (to - from) * share;
}

} // namespace

Curve::Curve(std::vector<double> cuts, double step)
    : cutAets_(std::move(cuts)),
      step_(step)
{
    std::sort(cutAets_.begin(), cutAets_.end());
    nextCut_ = cutAets_.empty() ? std::numeric_limits<double>::infinity() : cutAets_.front();
}

Reading Curve::add(double yield, double aet)
{
    if (!last_) {
        // Whatever comes over before the first reading is not in the log:
        // the marks start at the first reading, and the cuts below its AET
        // take its yield.
        last_ = {yield, aet};
        nextMark_ = std::max(1L, static_cast<long>(std::ceil(yield / step_)));
        passMarks(*last_, *last_);
        passCuts(*last_, *last_);
        ++readings_;
        return Reading::accepted;
    }
    if (yield < last_->yield)
        return Reading::yieldFell;
    const Point next{yield, std::max(aet, last_->aet)};
    passMarks(*last_, next);
    // Most readings pass no cut, and the test is one comparison here.
    if (next.aet >= nextCut_)
        passCuts(*last_, next);
    last_ = next;
    ++readings_;
    return aet < next.aet ? Reading::aetFell : Reading::accepted;
}

void Curve::passMarks(Point from, Point to)
{
    for (double mark = nextMark_ * step_; mark <= to.yield; mark = ++nextMark_ * step_) {
        const double share = to.yield > from.yield ? (mark - from.yield) / (to.yield - from.yield) : 1.0;
        points_.push_back({mark, along(from.aet, to.aet, share)});
    }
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

std::vector<Cut> Curve::cuts() const
{
    std::vector<Cut> result;
    for (std::size_t i = 0; i < cutAets_.size(); ++i) {
        Cut cut{cutAets_[i], std::nullopt, std::nullopt};
        if (i < cutYields_.size()) {
            cut.yield = cutYields_[i];
            cut.fraction = cutYields_[i] - (i == 0 ? 0.0 : cutYields_[i - 1]);
        }
        result.push_back(cut);
    }
    return result;
}

void ThinnedCurve::add(double yield, double aet, double pressure)
{
    if (stages_.empty() || std::abs(std::log(pressure / stageStart_)) > std::log(stageRatio)) {
        flushBin();
        stages_.push_back({pressure, {}});
        stageStart_ = pressure;
        pressureSum_ = 0.0;
        stageReadings_ = 0;
    }
    pressureSum_ += pressure;
    stages_.back().pressure = pressureSum_ / static_cast<double>(++stageReadings_);

    const Point point{yield, aet};
    const long bin = std::lround(std::floor(yield / binWidth));
    if (bin != bin_) {
        flushBin();
        bin_ = bin;
        low_ = high_ = point;
        highFirst_ = false;
        return;
    }
    if (aet < low_.aet) {
        low_ = point;
        highFirst_ = true;
    } else if (aet > high_.aet) {
        high_ = point;
        highFirst_ = false;
    }
}

void ThinnedCurve::flushBin()
{
    if (bin_ < 0)
        return;
    std::vector<Point> &points = stages_.back().points;
    const Point first = highFirst_ ? high_ : low_;
    const Point second = highFirst_ ? low_ : high_;
    points.push_back(first);
    if (second.yield != first.yield || second.aet != first.aet)
        points.push_back(second);
    bin_ = -1;
}

std::vector<ThinnedCurve::Stage> ThinnedCurve::stages() const
{
    ThinnedCurve copy = *this;
    copy.flushBin();
    return copy.stages_;
}

} // namespace tbp
