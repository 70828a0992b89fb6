#include "plot.h"

#include "failure.h"
#include "quantity.h"
#include "reduction.h"
#include "runlog.h"
#include "units.h"

#include <dlfcn.h>

#include <array>
#include <charconv>
#include <filesystem>
#include <utility>

namespace {

constexpr std::array<std::pair<std::string_view, PlotFormat>, 3> endings{{
    {".svg", PlotFormat::svg},
    {".png", PlotFormat::png},
    {".pdf", PlotFormat::pdf},
}};

constexpr PlotSize smallestPlot{320, 240};
constexpr double largestSide = 4000; // a PNG of 4000 × 4000 takes 64 MB to draw

// The module lies next to the executable in the build tree, and in aet's own
// library folder once installed; both are found from the executable, so an
// installation under any prefix works.
void *loadModule()
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    for (const std::filesystem::path &place : {folder, folder / AET_PLOT_INSTALLED_FOLDER}) {
        if (void *handle = dlopen((place / AET_PLOT_MODULE).c_str(), RTLD_NOW | RTLD_LOCAL))
            return handle;
    }
    throw Failure(Failure::data, std::string("cannot load the plotting module: ") + dlerror());
}

// A whole number from 0 up, the whole text.
std::optional<int> wholeNumber(std::string_view text)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() || text[0] == '-')
        return std::nullopt;
    return value;
}

// A pressure for a legend: three significant digits, "0.5 mmHg".
std::string pressureLabel(double value, units::PressureUnit unit)
{
    return quantity::significant(value, 3) + " " + std::string(units::symbol(unit));
}

} // namespace

std::string logTitle(const runlog::Reader &log)
{
    const std::string &name = log.csv().name();
    return name == "-" ? "standard input" : std::filesystem::path(name).filename().string();
}

std::string kCorrection(const profiles::Method &method)
{
    if (method.watsonK)
        return "Watson K " + quantity::roundTrip(*method.watsonK);
    if (method.specificGravity)
        return "K from SG " + quantity::significant(*method.specificGravity, 4);
    return "no K correction";
}

PlotData chartData(const runlog::Reduction &reduction, const runlog::Reader &log, units::TemperatureUnit unit)
{
    PlotData data;
    data.title = logTitle(log);
    const profiles::Method &method = reduction.method();
    data.subtitle = "Profile " + std::string(profiles::name(method.profile)) + " · " + kCorrection(method);
    const std::string basis = log.basis() ? " by " + std::string(distillate::name(*log.basis())) : "";
    data.xLabel = "Cumulative yield (% of the charge" + basis + ")";
    data.unit = units::symbol(unit);
    data.yLabel = "AET (" + data.unit + ")";
    const auto inUnit = [unit](const std::vector<tbp::Point> &points) {
        std::vector<std::pair<double, double>> converted;
        converted.reserve(points.size());
        for (const tbp::Point &p : points)
            converted.emplace_back(p.yield, units::fromCelsius(p.aet, unit));
        return converted;
    };
    for (const tbp::ThinnedCurve::Stage &stage : reduction.chart().stages())
        data.stages.push_back(
            {pressureLabel(stage.pressure, log.pressureUnit()), inUnit(stage.points), inUnit(stage.curve)});
    for (const tbp::Cut &cut : reduction.curve().cuts()) {
        data.cuts.push_back(units::fromCelsius(cut.aet, unit));
        data.cutYields.push_back(cut.yield);
    }
    return data;
}

PlotFormat plotFormat(const std::string &path)
{
    const std::string ending = std::filesystem::path(path).extension().string();
    for (const auto &[name, format] : endings) {
        if (units::sameName(ending, name))
            return format;
    }
    throw Failure(Failure::usage, "--plot " + path + ": the file name must end in .svg, .png or .pdf");
}

std::optional<Paper> paperNamed(std::string_view name)
{
    if (units::sameName(name, "a4"))
        return Paper::a4;
    if (units::sameName(name, "letter"))
        return Paper::letter;
    return std::nullopt;
}

PlotSize plotSize(const std::string &text, PlotFormat format)
{
    const std::string what = "--plot-size " + text;
    if (const std::optional<Paper> paper = paperNamed(text)) {
        if (format != PlotFormat::pdf)
            throw Failure(Failure::usage, what + ": a paper size is for a .pdf plot; give WxH in pixels");
        PlotSize sheet = paperSize(*paper, true);
        sheet.margin = 10 / 25.4 * 72; // 10 mm
        return sheet;
    }
    const std::size_t by = text.find_first_of("xX");
    const std::optional<int> width = by == std::string::npos ? std::nullopt : wholeNumber(text.substr(0, by));
    const std::optional<int> height = by == std::string::npos ? std::nullopt : wholeNumber(text.substr(by + 1));
    if (!width || !height || *width < smallestPlot.width || *height < smallestPlot.height || *width > largestSide
        || *height > largestSide)
        throw Failure(Failure::usage,
                      what + ": give the size as WxH in " + (format == PlotFormat::pdf ? "points" : "pixels")
                          + ", from 320x240 to 4000x4000" + (format == PlotFormat::pdf ? ", or a4 or letter" : ""));
    return {static_cast<double>(*width), static_cast<double>(*height)};
}

void *drawingFunction(const char *name)
{
    static void *const module = loadModule();
    void *function = dlsym(module, name);
    if (!function)
        throw Failure(Failure::data, std::string("cannot load the plotting module: ") + dlerror());
    return function;
}

void drawPlot(const PlotData &data, PlotFormat format, PlotSize size, AtomicFile &file)
{
    std::string error;
    if (!reinterpret_cast<decltype(&aetDrawPlot)>(drawingFunction("aetDrawPlot"))(&data, format, size, file.file(),
                                                                                  &error))
        throw Failure(Failure::data, quantity::printable(file.path()) + ": cannot be drawn: " + error);
}
