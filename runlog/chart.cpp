#include "chart.h"

#include "drawtext.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {

constexpr double fontSize = 13;
constexpr double pad = 10;
constexpr double tick = 5;
constexpr double markerRadius = 3.5;

struct Colour {
    double r, g, b;
};

// Distinct to most eyes, also printed in grey.
constexpr std::array<Colour, 8> stageColours{{
    {0.12, 0.47, 0.71},
    {0.84, 0.15, 0.16},
    {0.17, 0.63, 0.17},
    {0.58, 0.40, 0.74},
    {1.00, 0.50, 0.05},
    {0.55, 0.34, 0.29},
    {0.89, 0.47, 0.76},
    {0.09, 0.75, 0.81},
}};
constexpr Colour ink{0.1, 0.1, 0.1};
constexpr Colour cutInk{0.35, 0.35, 0.35};

const drawtext::Font tickFont{fontSize};
const drawtext::Font titleFont{fontSize * 1.3, true};
const drawtext::Font subtitleFont{fontSize * 0.95};
const drawtext::Font yieldFont{fontSize * 0.95, true};

struct Range {
    double low;
    double high;
    double step;
    int decimals; // those the step needs: 2.5 one, 0.25 two

    // The ticks as multiples of the step, so that none reads 289.59999999999997.
    std::vector<double> ticks() const
    {
        std::vector<double> values;
        const long first = std::lround(low / step);
        const long last = std::lround(high / step);
        for (long i = first; i <= last; ++i)
            values.push_back(static_cast<double>(i) * step);
        return values;
    }
};

// Round limits and a tick step of 1, 2, 2.5 or 5 times a power of ten that
// gives at most most intervals.
Range niceRange(double low, double high, int most)
{
    if (!(high - low > 1e-9)) {
        low -= 0.5;
        high += 0.5;
    }
    const double raw = (high - low) / std::max(most, 1);
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = magnitude;
    for (const double factor : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        step = factor * magnitude;
        if (raw <= step * (1 + 1e-9))
            break;
    }
    int decimals = 0;
    while (decimals < 9
           && std::abs(step * std::pow(10.0, decimals) - std::round(step * std::pow(10.0, decimals))) > 1e-6)
        ++decimals;
    return {std::floor(low / step + 1e-9) * step, std::ceil(high / step - 1e-9) * step, step, decimals};
}

// A cut's temperature on its label: to one decimal, without a ".0" ("565",
// "649.4").
std::string cutNumber(double value)
{
    const std::string one = drawtext::fixed(value, 1);
    return one.ends_with(".0") ? one.substr(0, one.size() - 2) : one;
}

bool segmentCrosses(const drawtext::Box &box, double x0, double y0, double x1, double y1)
{
    // Liang–Barsky: the share of the segment inside the box's slabs.
    double enter = 0;
    double leave = 1;
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const std::array<std::pair<double, double>, 4> edges{{
        {-dx, x0 - box.x},
        {dx, box.x + box.width - x0},
        {-dy, y0 - box.y},
        {dy, box.y + box.height - y0},
    }};
    for (const auto &[p, q] : edges) {
        if (p == 0) {
            if (q < 0)
                return false;
            continue;
        }
        const double t = q / p;
        if (p < 0)
            enter = std::max(enter, t);
        else
            leave = std::min(leave, t);
    }
    return enter <= leave;
}

class Chart
{
public:
    Chart(cairo_t *cr, const PlotData &data, double width, double height);
    void draw();
    ChartFrame frame() const
    {
        return {box_.x, box_.y, box_.width, box_.height, xRange_.low, xRange_.high, yRange_.low, yRange_.high};
    }

private:
    double x(double yield) const { return box_.x + (yield - xRange_.low) / (xRange_.high - xRange_.low) * box_.width; }
    double y(double aet) const { return box_.y + (yRange_.high - aet) / (yRange_.high - yRange_.low) * box_.height; }
    void layOut();
    bool hitsData(const drawtext::Box &area) const;
    bool shows(double aet) const { return aet >= yRange_.low && aet <= yRange_.high; }
    // Reached, and within the AETs the chart shows.
    bool marked(std::size_t cut) const { return data_.cutYields[cut] && shows(data_.cuts[cut]); }
    bool isFree(const drawtext::Box &area) const;
    void drawFrame();
    void drawCutLines();
    void drawReadings();
    void drawCurve();
    void drawLegend();
    void marker(double atX, double atY);
    void drawMarkers();
    void drawCutLabels();
    void drawTitles();

    cairo_t *cr_;
    const PlotData &data_;
    double width_;
    double height_;
    drawtext::Writer text_;
    drawtext::Box box_{};
    Range xRange_{};
    Range yRange_{};
    std::vector<drawtext::Box> taken_; // inside the box: the legend, the markers and their labels
};

Chart::Chart(cairo_t *cr, const PlotData &data, double width, double height)
    : cr_(cr),
      data_(data),
      width_(width),
      height_(height),
      text_(cr)
{
    layOut();
}

// The margins hold the texts around the box, measured; the box takes the
// rest. The number of ticks follows from the room for their labels.
void Chart::layOut()
{
    const double line = text_.size("0", tickFont).height;
    const double titles = text_.size("Ag", titleFont).height + text_.size("Ag", subtitleFont).height;
    box_.y = pad + titles + pad + line / 2;
    box_.height = height_ - box_.y - (tick + 4 + line + 6 + line + pad);

    double low = INFINITY;
    double high = -INFINITY;
    for (const PlotData::Stage &stage : data_.stages) {
        for (const auto *points : {&stage.points, &stage.curve}) {
            for (const auto &[yield, aet] : *points) {
                low = std::min(low, aet);
                high = std::max(high, aet);
            }
        }
    }
    if (!std::isfinite(low))
        low = high = 0.0;
    yRange_ = niceRange(low, high, std::clamp(static_cast<int>(box_.height / (2.2 * line)), 2, 8));

    double tickLabels = 0;
    for (const double v : yRange_.ticks())
        tickLabels = std::max(tickLabels, text_.size(drawtext::fixed(v, yRange_.decimals), tickFont).width);
    box_.x = pad + line + pad + tickLabels + 4 + tick;
    double cutLabels = text_.size("100", tickFont).width / 2;
    for (const double cut : data_.cuts)
        cutLabels = std::max(cutLabels, 8 + text_.size(cutNumber(cut) + " " + data_.unit, tickFont).width);
    box_.width = width_ - box_.x - cutLabels - pad;
    const double yieldLabel = text_.size("100", tickFont).width;
    xRange_ = niceRange(0, 100, std::clamp(static_cast<int>(box_.width / (yieldLabel + 2 * pad)), 2, 10));
}

void Chart::draw()
{
    cairo_save(cr_);
    // Its own box alone: on a report's page there is more around it.
    cairo_rectangle(cr_, 0, 0, width_, height_);
    cairo_set_source_rgb(cr_, 1, 1, 1);
    cairo_fill(cr_);
    drawFrame();
    drawCutLines();
    drawReadings();
    drawCurve();
    drawLegend(); // before the markers' labels, which keep clear of it
    drawMarkers();
    drawCutLabels();
    drawTitles();
    cairo_restore(cr_);
}

void Chart::drawFrame()
{
    cairo_set_source_rgb(cr_, 0.92, 0.92, 0.92);
    cairo_set_line_width(cr_, 1);
    for (const double v : xRange_.ticks()) {
        cairo_move_to(cr_, std::round(x(v)) + 0.5, box_.y);
        cairo_line_to(cr_, std::round(x(v)) + 0.5, box_.y + box_.height);
    }
    for (const double v : yRange_.ticks()) {
        cairo_move_to(cr_, box_.x, std::round(y(v)) + 0.5);
        cairo_line_to(cr_, box_.x + box_.width, std::round(y(v)) + 0.5);
    }
    cairo_stroke(cr_);

    cairo_set_source_rgb(cr_, ink.r, ink.g, ink.b);
    cairo_rectangle(cr_, std::round(box_.x) + 0.5, std::round(box_.y) + 0.5, std::round(box_.width),
                    std::round(box_.height));
    const double bottom = box_.y + box_.height;
    for (const double v : xRange_.ticks()) {
        cairo_move_to(cr_, std::round(x(v)) + 0.5, bottom);
        cairo_line_to(cr_, std::round(x(v)) + 0.5, bottom + tick);
        text_.show(drawtext::fixed(v, xRange_.decimals), tickFont, x(v), bottom + tick + 3, 0.5, 0);
    }
    for (const double v : yRange_.ticks()) {
        cairo_move_to(cr_, box_.x - tick, std::round(y(v)) + 0.5);
        cairo_line_to(cr_, box_.x, std::round(y(v)) + 0.5);
        text_.show(drawtext::fixed(v, yRange_.decimals), tickFont, box_.x - tick - 4, y(v), 1, 0.5);
    }
    cairo_stroke(cr_);
    text_.show(data_.xLabel, tickFont, box_.x + box_.width / 2, height_ - pad, 0.5, 1, 0, width_ - 2 * pad);
    text_.show(data_.yLabel, tickFont, pad, box_.y + box_.height / 2, 0.5, 0, -M_PI / 2, box_.height);
}

// From where the cut meets the curve to the label on the right; across the
// whole box for a cut the run did not reach.
void Chart::drawCutLines()
{
    const double dashes[] = {4, 3};
    cairo_set_source_rgb(cr_, 0.55, 0.55, 0.55);
    cairo_set_line_width(cr_, 0.8);
    cairo_set_dash(cr_, dashes, 2, 0);
    for (std::size_t i = 0; i < data_.cuts.size(); ++i) {
        const double cut = data_.cuts[i];
        if (!shows(cut))
            continue;
        const std::optional<double> yield = data_.cutYields[i];
        cairo_move_to(cr_, yield ? x(*yield) : box_.x, y(cut));
        cairo_line_to(cr_, box_.x + box_.width + 6, y(cut));
        cairo_stroke(cr_);
    }
    cairo_set_dash(cr_, nullptr, 0, 0);
}

void Chart::drawReadings()
{
    cairo_save(cr_);
    cairo_rectangle(cr_, box_.x, box_.y, box_.width, box_.height);
    cairo_clip(cr_);
    for (std::size_t i = 0; i < data_.stages.size(); ++i) {
        const Colour &c = stageColours[i % stageColours.size()];
        cairo_set_source_rgba(cr_, c.r, c.g, c.b, 0.3);
        for (const auto &[yield, aet] : data_.stages[i].points) {
            cairo_new_sub_path(cr_);
            cairo_arc(cr_, x(yield), y(aet), 2.2, 0, 2 * M_PI);
        }
        cairo_fill(cr_);
    }
    cairo_restore(cr_);
}

void Chart::drawCurve()
{
    cairo_save(cr_);
    cairo_rectangle(cr_, box_.x, box_.y, box_.width, box_.height);
    cairo_clip(cr_);
    cairo_set_line_width(cr_, 2);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    for (std::size_t i = 0; i < data_.stages.size(); ++i) {
        const Colour &c = stageColours[i % stageColours.size()];
        cairo_set_source_rgb(cr_, c.r, c.g, c.b);
        for (const auto &[yield, aet] : data_.stages[i].curve)
            cairo_line_to(cr_, x(yield), y(aet));
        // A curve of one reading: with round caps, a dot.
        if (data_.stages[i].curve.size() == 1)
            cairo_rel_line_to(cr_, 0, 0);
        cairo_stroke(cr_);
    }
    cairo_restore(cr_);
}

bool Chart::hitsData(const drawtext::Box &area) const
{
    for (const PlotData::Stage &stage : data_.stages) {
        for (std::size_t i = 1; i < stage.curve.size(); ++i) {
            if (segmentCrosses(area, x(stage.curve[i - 1].first), y(stage.curve[i - 1].second), x(stage.curve[i].first),
                               y(stage.curve[i].second)))
                return true;
        }
        for (const auto &[yield, aet] : stage.points) {
            if (area.contains(x(yield), y(aet)))
                return true;
        }
    }
    return false;
}

// Inside the box, clear of the data and of what is already placed.
bool Chart::isFree(const drawtext::Box &area) const
{
    return box_.holds(area) && !hitsData(area)
        && std::none_of(taken_.begin(), taken_.end(), [&](const drawtext::Box &b) { return b.overlaps(area); });
}

// A white dot ringed in ink where each cut meets the curve, and the yield
// beside it: left of the dot, where the curve (which never falls) is below
// the cut, or above that, or further up with a leader.
void Chart::drawMarkers()
{
    std::vector<std::pair<double, double>> markers;
    for (std::size_t i = 0; i < data_.cuts.size(); ++i) {
        if (marked(i))
            markers.emplace_back(x(*data_.cutYields[i]), y(data_.cuts[i]));
    }
    for (const auto &[mx, my] : markers)
        taken_.push_back({mx - markerRadius - 1, my - markerRadius - 1, 2 * markerRadius + 2, 2 * markerRadius + 2});
    for (const auto &[mx, my] : markers)
        marker(mx, my);

    std::size_t marker = 0;
    for (std::size_t i = 0; i < data_.cuts.size(); ++i) {
        if (!marked(i))
            continue;
        const auto [mx, my] = markers[marker++];
        const std::string label = drawtext::fixed(*data_.cutYields[i], 1) + " %";
        const drawtext::Size size = text_.size(label, yieldFont);
        constexpr double gap = markerRadius + 3;
        std::vector<drawtext::Box> candidates;
        // On the cut's line: left of the marker, where the curve (which never
        // falls) lies below the line, slid left until clear of it; else
        // right of it, where the curve lies above, over the dashes.
        for (double away = 0; away <= size.width; away += 2)
            candidates.push_back({mx - gap - away - size.width, my - size.height / 2, size.width, size.height});
        for (double away = 0; away <= size.width; away += 2)
            candidates.push_back({mx + gap + away, my - size.height / 2, size.width, size.height});
        for (int away = 0; away < 3; ++away) {
            const double up = away * size.height;
            candidates.push_back({mx - gap / 2 - size.width, my - gap / 2 - size.height - up, size.width, size.height});
            candidates.push_back({mx + gap / 2, my - gap / 2 - size.height - up, size.width, size.height});
        }
        const auto free = std::find_if(candidates.begin(), candidates.end(),
                                       [&](const drawtext::Box &b) { return isFree(b); });
        const std::optional<drawtext::Box> placed = free == candidates.end() ? std::nullopt : std::optional(*free);
        if (!placed)
            continue; // the marker alone, rather than a label over another
        taken_.push_back(*placed);
        const double nearX = std::clamp(mx, placed->x, placed->x + placed->width);
        const double nearY = std::clamp(my, placed->y, placed->y + placed->height);
        if (std::hypot(nearX - mx, nearY - my) > 2 * gap) {
            cairo_set_source_rgb(cr_, cutInk.r, cutInk.g, cutInk.b);
            cairo_set_line_width(cr_, 0.6);
            cairo_move_to(cr_, mx, my);
            cairo_line_to(cr_, nearX, nearY);
            cairo_stroke(cr_);
        }
        cairo_set_source_rgb(cr_, 1, 1, 1);
        cairo_rectangle(cr_, placed->x, placed->y, placed->width, placed->height);
        cairo_fill(cr_);
        cairo_set_source_rgb(cr_, ink.r, ink.g, ink.b);
        text_.show(label, yieldFont, placed->x, placed->y, 0, 0);
    }
}

// In the top left corner, where a rising curve leaves room, or another
// corner clear of the data: a row for each stage (eight at the most, as
// the colours repeat after that), then the readings' dots and the cuts'
// markers. Where it cannot be clear of the data, the stages alone; where
// even that cannot, none.
void Chart::drawLegend()
{
    enum class Sample { line, dot, marker, none };
    struct Row {
        Sample sample;
        std::string label;
        Colour colour;
    };
    std::vector<Row> rows;
    const std::size_t shown = data_.stages.size() <= stageColours.size() ? data_.stages.size()
                                                                         : stageColours.size() - 1;
    for (std::size_t i = 0; i < shown; ++i)
        rows.push_back({Sample::line, data_.stages[i].label, stageColours[i]});
    if (shown < data_.stages.size())
        rows.push_back({Sample::none, "and " + std::to_string(data_.stages.size() - shown) + " more stages", ink});
    const std::size_t stageRows = rows.size();
    rows.push_back({Sample::dot, "readings", ink});
    bool anyMarked = false;
    for (std::size_t i = 0; i < data_.cuts.size(); ++i)
        anyMarked = anyMarked || marked(i);
    if (anyMarked)
        rows.push_back({Sample::marker, "yield at a cut", ink});

    constexpr double sample = 22;
    const double rowHeight = text_.size("0", tickFont).height + 5;
    std::optional<drawtext::Box> legend;
    while (!legend && stageRows > 0) {
        double textWidth = 0;
        for (const Row &row : rows)
            textWidth = std::max(textWidth, text_.size(row.label, tickFont).width);
        const double w = 3 * pad + sample + textWidth;
        const double h = pad + rowHeight * static_cast<double>(rows.size());
        const double left = box_.x + pad;
        const double right = box_.x + box_.width - pad - w;
        const double top = box_.y + pad;
        const double bottom = box_.y + box_.height - pad - h;
        for (const drawtext::Box corner : {drawtext::Box{left, top, w, h}, drawtext::Box{right, bottom, w, h},
                                           drawtext::Box{right, top, w, h}, drawtext::Box{left, bottom, w, h}}) {
            if (box_.holds(corner) && !hitsData(corner)) {
                legend = corner;
                break;
            }
        }
        if (!legend && rows.size() == stageRows)
            return;
        if (!legend)
            rows.resize(stageRows);
    }
    if (!legend)
        return;
    taken_.push_back(*legend);
    cairo_rectangle(cr_, legend->x, legend->y, legend->width, legend->height);
    cairo_set_source_rgba(cr_, 1, 1, 1, 0.9);
    cairo_fill_preserve(cr_);
    cairo_set_source_rgb(cr_, 0.7, 0.7, 0.7);
    cairo_set_line_width(cr_, 0.8);
    cairo_stroke(cr_);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row &row = rows[i];
        const double rowY = legend->y + pad / 2 + rowHeight * (static_cast<double>(i) + 0.5);
        const double sampleX = legend->x + pad + sample / 2;
        switch (row.sample) {
        case Sample::line:
            cairo_set_source_rgb(cr_, row.colour.r, row.colour.g, row.colour.b);
            cairo_set_line_width(cr_, 2);
            cairo_move_to(cr_, legend->x + pad, rowY);
            cairo_line_to(cr_, legend->x + pad + sample, rowY);
            cairo_stroke(cr_);
            break;
        case Sample::dot:
            cairo_set_source_rgba(cr_, 0.4, 0.4, 0.4, 0.6);
            for (const double dx : {-6.0, 0.0, 6.0}) {
                cairo_new_sub_path(cr_);
                cairo_arc(cr_, sampleX + dx, rowY + (dx == 0 ? 1 : 0), 1.6, 0, 2 * M_PI);
            }
            cairo_fill(cr_);
            break;
        case Sample::marker:
            marker(sampleX, rowY);
            break;
        case Sample::none:
            break;
        }
        cairo_set_source_rgb(cr_, ink.r, ink.g, ink.b);
        text_.show(row.label, tickFont, row.sample == Sample::none ? legend->x + pad : legend->x + 2 * pad + sample,
                   rowY, 0, 0.5);
    }
}

void Chart::marker(double atX, double atY)
{
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, atX, atY, markerRadius, 0, 2 * M_PI);
    cairo_set_source_rgb(cr_, 1, 1, 1);
    cairo_fill_preserve(cr_);
    cairo_set_line_width(cr_, 1.3);
    cairo_set_source_rgb(cr_, ink.r, ink.g, ink.b);
    cairo_stroke(cr_);
}

// Right of the box, each at its cut's height if it can be: moved apart as
// little as keeps them from overlapping, and if even that cannot fit them
// all, every other one left out until it does.
void Chart::drawCutLabels()
{
    struct Label {
        double at;
        std::string text;
        double y = 0;
    };
    std::vector<Label> labels;
    for (const double cut : data_.cuts) {
        if (shows(cut))
            labels.push_back({y(cut), cutNumber(cut) + " " + data_.unit});
    }
    std::sort(labels.begin(), labels.end(), [](const Label &a, const Label &b) { return a.at < b.at; });
    const double h = text_.size("0", tickFont).height;
    const double first = box_.y - h / 2;
    const double last = box_.y + box_.height - h;
    while (!labels.empty() && static_cast<double>(labels.size()) * h > last - first + h) {
        std::vector<Label> fewer;
        for (std::size_t i = 0; i < labels.size(); i += 2)
            fewer.push_back(labels[i]);
        labels = std::move(fewer);
    }
    double below = first;
    for (Label &label : labels) {
        label.y = std::max(label.at - h / 2, below);
        below = label.y + h;
    }
    double above = last;
    for (auto label = labels.rbegin(); label != labels.rend(); ++label) {
        label->y = std::min(label->y, above);
        above = label->y - h;
    }
    const double lineEnd = box_.x + box_.width + 6;
    cairo_set_source_rgb(cr_, cutInk.r, cutInk.g, cutInk.b);
    cairo_set_line_width(cr_, 0.6);
    for (const Label &label : labels) {
        if (std::abs(label.y + h / 2 - label.at) > 0.5) {
            cairo_move_to(cr_, lineEnd, label.at);
            cairo_line_to(cr_, lineEnd + 4, label.y + h / 2);
            cairo_stroke(cr_);
        }
        text_.show(label.text, tickFont, lineEnd + 6, label.y, 0, 0);
    }
}

// Centred over the box, as far as the frame allows; cut short with an
// ellipsis when longer than the frame is wide.
void Chart::drawTitles()
{
    const double room = width_ - 2 * pad;
    const auto centred = [&](const std::string &title, const drawtext::Font &font, double top) {
        const double half = text_.size(title, font, room).width / 2;
        const double centre = std::clamp(box_.x + box_.width / 2, pad + half, width_ - pad - half);
        return text_.show(title, font, centre, top, 0.5, 0, 0, room).height;
    };
    cairo_set_source_rgb(cr_, ink.r, ink.g, ink.b);
    const double titleHeight = centred(data_.title, titleFont, pad);
    cairo_set_source_rgb(cr_, cutInk.r, cutInk.g, cutInk.b);
    centred(data_.subtitle, subtitleFont, pad + titleHeight);
}

} // namespace

void drawChart(cairo_t *cr, const PlotData &data, double width, double height)
{
    Chart(cr, data, width, height).draw();
}

ChartFrame chartFrame(cairo_t *cr, const PlotData &data, double width, double height)
{
    return Chart(cr, data, width, height).frame();
}
