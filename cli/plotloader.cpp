#include "failure.h"
#include "plot.h"

#include <dlfcn.h>

#include <array>
#include <filesystem>
#include <utility>

namespace {

constexpr std::array<std::pair<std::string_view, PlotFormat>, 3> endings{{
    {".svg", PlotFormat::svg},
    {".png", PlotFormat::png},
    {".pdf", PlotFormat::pdf},
}};

// The module lies next to the executable, wherever that was built or put.
DrawPlotFunction loadDrawing()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string module = (self.parent_path() / AET_PLOT_MODULE).string();
    void *handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    void *function = handle ? dlsym(handle, "aetDrawPlot") : nullptr;
    if (!function)
        throw Failure(Failure::data, std::string("cannot load the plotting module: ") + dlerror());
    return reinterpret_cast<DrawPlotFunction>(function);
}

} // namespace

PlotFormat plotFormat(const std::string &path)
{
    std::string ending = std::filesystem::path(path).extension().string();
    for (char &c : ending)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    for (const auto &[name, format] : endings) {
        if (ending == name)
            return format;
    }
    throw Failure(Failure::usage, "--plot " + path + ": the file name must end in .svg, .png or .pdf");
}

void drawPlot(const PlotData &data, PlotFormat format, AtomicFile &file)
{
    std::string error;
    if (!loadDrawing()(&data, format, file.file(), &error))
        throw Failure(Failure::data, file.path() + ": cannot be drawn: " + error);
}
