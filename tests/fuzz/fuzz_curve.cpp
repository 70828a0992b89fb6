// Feeds fuzzer-made curves, as points on a command line or as a CSV file,
// through the reading and the conversion that aet curve runs, checking what
// must hold whatever the input: the curve is refused with a message, or
// every point comes out, at its own percentage, as a finite temperature.
//
// Input layout:
//   byte 0  bits 0-2: the conversion, one of the eight published; bit 3:
//           the rest is one point a line rather than a file; bit 4: a
//           temperature without a unit is in °F; bit 5: a D1160 curve is
//           observed at 1 Torr rather than given as AETs
//   rest    the points or the file

#include "curveconversion.h"
#include "curveinput.h"
#include "failure.h"
#include "fuzzcheck.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using curves::Kind;
using curves::Method;

constexpr std::array<curveconversion::Conversion, 8> conversions{{
    {Kind::d86, Kind::tbp, Method::riaziDaubert, {}, {}},
    {Kind::d86, Kind::tbp, Method::api, {}, {}},
    {Kind::tbp, Kind::d86, Method::riaziDaubert, {}, {}},
    {Kind::tbp, Kind::d86, Method::api, {}, {}},
    {Kind::d2887, Kind::tbp, Method::api, {}, {}},
    {Kind::d2887, Kind::d86, Method::api, {}, {}},
    {Kind::d2887, Kind::d86, Method::riazi, {}, {}},
    {Kind::d1160, Kind::tbp, Method::api, {}, {}},
}};

curveinput::Given given(const std::uint8_t *data, std::size_t size, units::TemperatureUnit fallback, Kind kind,
                        bool points)
{
    if (points) {
        const std::vector<std::string_view> lines = splitLines({reinterpret_cast<const char *>(data), size});
        return curveinput::fromPoints({lines.begin(), lines.end()}, fallback);
    }
    std::unique_ptr<std::FILE, decltype(&std::fclose)> file(fmemopen(const_cast<std::uint8_t *>(data), size, "rb"),
                                                            std::fclose);
    check(file != nullptr, "the input opens");
    return curveinput::read(file.get(), "fuzz.csv", fallback, kind);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    curveconversion::Conversion c = conversions[data[0] & 7];
    if (c.from == Kind::d1160) {
        c.correlation = profiles::Method{};
        if (data[0] & 0x20)
            c.at = units::Pressure{1.0, units::PressureUnit::torr};
    }
    const auto fallback = (data[0] & 0x10) ? units::TemperatureUnit::fahrenheit : units::TemperatureUnit::celsius;
    try {
        const curveinput::Given curve = given(data + 1, size - 1, fallback, c.from, (data[0] & 8) != 0);
        check(curve.points.size() == curve.shown.size() && curve.points.size() == curve.lines.size(),
              "each point shown and placed");
        const curveconversion::Result result = curveconversion::convert(c, curve.points, curve.unit);
        if (result.refused) {
            check(!result.refused->message.empty(), "a refusal says why");
            return 0;
        }
        check(result.points.size() == curve.points.size(), "every point converted");
        for (std::size_t i = 0; i < result.points.size(); ++i) {
            check(result.points[i].percent == curve.points[i].percent, "at its own percentage");
            check(std::isfinite(result.points[i].celsius), "a finite temperature");
        }
    } catch (const Failure &failure) {
        check(*failure.what() != '\0', "a failure says why");
    }
    return 0;
}
