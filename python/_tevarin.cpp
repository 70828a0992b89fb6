// The engine as a Python extension: the same calls into calc/ and runlog/
// that aet makes, with numpy arrays in and out. Arguments arrive checked for
// their types by the package's Python layer (tevarin/__init__.py), which
// also documents them; this file turns them into the engine's values and
// the engine's failures into Python exceptions.
#define NPY_NO_DEPRECATED_API NPY_1_7_API_VERSION
#include <numpy/arrayobject.h>

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "atomicfile.h"
#include "characterization.h"
#include "curveconversion.h"
#include "cutplan.h"
#include "failure.h"
#include "fallingwarnings.h"
#include "profiles.h"
#include "quantity.h"
#include "reduction.h"
#include "runlog.h"
#include "units.h"
#include "valuelist.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace py = pybind11;

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// A text that may carry a file's name, which is any bytes: its bytes beyond
// UTF-8 come back as os.fsdecode gives them, so that Python gets back the
// name it gave (the package passes names as os.fsencode gives them).
PyObject *decodedName(const std::string &text)
{
    return PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "surrogateescape");
}

py::str nameText(const std::string &text)
{
    PyObject *decoded = decodedName(text);
    if (!decoded)
        throw py::error_already_set();
    return py::reinterpret_steal<py::str>(decoded);
}

units::TemperatureUnit temperatureUnit(const std::string &name)
{
    if (const auto unit = units::temperatureUnit(name))
        return *unit;
    throw py::value_error(quantity::unknownTemperatureUnit(name));
}

units::PressureUnit pressureUnit(const std::string &name)
{
    if (const auto unit = units::pressureUnit(name))
        return *unit;
    throw py::value_error(quantity::unknownPressureUnit(name));
}

// The keywords that choose how a boiling point is turned into its AET.
struct MethodKeywords {
    std::string profile;
    std::optional<double> k;
    std::optional<double> sg;
    std::optional<double> api;
};

// A keyword's number, checked against the range aet takes for its option.
double inRange(const char *keyword, double value, double lowest, double highest, int decimals, const char *what)
{
    if (!(value >= lowest && value <= highest))
        throw py::value_error(std::string(keyword) + "=" + quantity::roundTrip(value) + " is out of range: " + what
                              + " goes from " + quantity::fixed(lowest, decimals) + " to "
                              + quantity::fixed(highest, decimals));
    return value;
}

profiles::Method method(const MethodKeywords &m)
{
    const auto profile = profiles::profileNamed(m.profile);
    if (!profile)
        throw py::value_error("unknown profile " + quantity::quoted(m.profile) + " (known: window, astm, api)");
    if (m.sg && m.api)
        throw py::value_error("sg and api exclude each other: give the density one way");
    if (m.k && (m.sg || m.api))
        throw py::value_error(std::string(m.sg ? "k and sg" : "k and api")
                              + " exclude each other: give K, or the gravity that K follows from");
    if (m.sg)
        return {*profile, std::nullopt,
                inRange("sg", *m.sg, characterization::lowestSpecificGravity, characterization::highestSpecificGravity,
                        3, "the specific gravity")};
    if (m.api)
        return {*profile, std::nullopt,
                characterization::specificGravity(inRange("api", *m.api, characterization::lowestApiGravity,
                                                          characterization::highestApiGravity, 0, "the API gravity"))};
    if (m.k)
        return {*profile, inRange("k", *m.k, profiles::lowestWatsonK, profiles::highestWatsonK, 0, "K")};
    return {*profile, std::nullopt};
}

// What the conversions share: which way, how, and the units in and out.
struct Conversion {
    profiles::Direction direction;
    profiles::Method method;
    units::TemperatureUnit temperatureUnit;
    units::PressureUnit pressureUnit;
    units::TemperatureUnit to;
};

// Many temperatures at one pressure, each converted as aet converts one.
// NaN for a temperature out of aet's range; returns how many there were.
using Kernel = npy_intp (*)(const Conversion &c, const profiles::AtPressure &at, const double *temperatures,
                            double *results, npy_intp n);

// Every temperature is converted before any is checked, in blocks that
// stay in the cache: a check between would put a branch around the
// correlation, and the compiler keeps a division that a branch skips out of
// vector instructions.
template <class Convert>
npy_intp inBlocks(units::TemperatureUnit unit, const double *temperatures, double *results, npy_intp n, Convert convert)
{
    constexpr npy_intp block = 512;
    npy_intp refused = 0;
    for (npy_intp first = 0; first < n; first += block) {
        const npy_intp last = std::min(n, first + block);
        for (npy_intp i = first; i < last; ++i)
            results[i] = convert(temperatures[i]);
        for (npy_intp i = first; i < last; ++i) {
            if (!quantity::inRange(units::Temperature{temperatures[i], unit})) {
                results[i] = notANumber;
                ++refused;
            }
        }
    }
    return refused;
}

// Without the K correction, one kernel for each direction and pair of
// units: with the units and the direction fixed, and the engine's functions
// inlined (flatten, across files in a release build), the compiler turns
// the loop into vector instructions, twice as wide where the processor has
// AVX2. The operations and their order stay the engine's, so that every
// value keeps its bits (the module is compiled without contraction into
// fused multiply-adds, which would round once where the engine rounds twice).
template <profiles::Direction direction, units::TemperatureUnit in, units::TemperatureUnit out>
[[gnu::flatten, gnu::target_clones("avx2", "default")]] npy_intp
convertAtPressure(const Conversion &, const profiles::AtPressure &shared, const double *temperatures, double *results,
                  npy_intp n)
{
    // A copy of its own, which the stores into results cannot change.
    const profiles::AtPressure at = shared;
    // kernel() chooses this one only without K: told so, the compiler leaves
    // the correction's branches out of the loop.
    if (at.method().watsonK || at.method().specificGravity)
        __builtin_unreachable();
    return inBlocks(in, temperatures, results, n, [&](double t) {
        return units::fromCelsius(at.convert(direction, units::toCelsius({t, in})).celsius, out);
    });
}

// With it, whose pieces of a curve branch on every value (and whose K may
// follow from each AET), one kernel for all.
npy_intp convertCorrected(const Conversion &c, const profiles::AtPressure &at, const double *temperatures,
                          double *results, npy_intp n)
{
    return inBlocks(c.temperatureUnit, temperatures, results, n, [&](double t) {
        return units::fromCelsius(at.convert(c.direction, units::toCelsius({t, c.temperatureUnit})).celsius, c.to);
    });
}

constexpr std::size_t temperatureUnits = 4;

template <std::size_t... I>
constexpr std::array<Kernel, sizeof...(I)> kernels(std::index_sequence<I...>)
{
    constexpr std::size_t n = temperatureUnits;
    return {&convertAtPressure<static_cast<profiles::Direction>(I / (n * n)),
                               static_cast<units::TemperatureUnit>(I / n % n),
                               static_cast<units::TemperatureUnit>(I % n)>...};
}

Kernel kernel(const Conversion &c)
{
    static constexpr auto table = kernels(std::make_index_sequence<2 * temperatureUnits * temperatureUnits>());
    if (c.method.watsonK || c.method.specificGravity)
        return convertCorrected;
    const auto index = [](auto e) { return static_cast<std::size_t>(e); };
    return table[(index(c.direction) * temperatureUnits + index(c.temperatureUnit)) * temperatureUnits + index(c.to)];
}

// Run after run of temperatures at one pressure, the correlation's factor
// worked out again only where the pressure changes: a pressure broadcast
// over many temperatures costs one factor.
class Converter
{
public:
    explicit Converter(const Conversion &c)
        : c_(c),
          kernel_(kernel(c)),
          at_({units::Pressure{1.0, c.pressureUnit}, c.method})
    { }

    // Whether every value was in range; NaN in results for those that were not.
    bool operator()(double pressure, const double *temperatures, double *results, npy_intp n)
    {
        // A NaN is never equal to the pressure before: checked, and refused.
        if (pressure != pressure_) {
            pressure_ = pressure;
            pressureInRange_ = quantity::inRange(units::Pressure{pressure, c_.pressureUnit});
            if (pressureInRange_)
                at_ = profiles::AtPressure({pressure, c_.pressureUnit}, c_.method);
        }
        if (!pressureInRange_) {
            std::fill_n(results, n, notANumber);
            return false;
        }
        return kernel_(c_, at_, temperatures, results, n) == 0;
    }

private:
    const Conversion &c_;
    Kernel kernel_;
    profiles::AtPressure at_;
    double pressure_ = notANumber;
    bool pressureInRange_ = false;
};

struct RangeProblem {
    bool pressure; // else the temperature
    std::string message;
};

// The message of aet's own range check for a value it refuses, nothing for
// a value it takes; the temperature is checked first, as aet checks it.
std::optional<RangeProblem> rangeProblem(const Conversion &c, double temperature, double pressure)
{
    try {
        quantity::checkTemperature({temperature, c.temperatureUnit});
        quantity::checkPressure({pressure, c.pressureUnit});
    } catch (const Failure &failure) {
        return RangeProblem{quantity::inRange(units::Temperature{temperature, c.temperatureUnit}), failure.what()};
    }
    return std::nullopt;
}

// A ValueError "NAME at index I: MESSAGE" that also carries the argument's
// name, the position and the message, for the Python layer to name a
// Series' label.
[[noreturn]] void raiseRange(const std::string &name, py::object position, const std::string &message)
{
    std::string text = name;
    if (!position.is_none())
        text += " at index " + py::str(position).cast<std::string>();
    py::object error = py::reinterpret_steal<py::object>(
        PyObject_CallFunction(PyExc_ValueError, "s", (text + ": " + message).c_str()));
    if (!error)
        throw py::error_already_set();
    error.attr("argument") = name;
    error.attr("position") = position;
    error.attr("problem") = message;
    PyErr_SetObject(PyExc_ValueError, error.ptr());
    throw py::error_already_set();
}

struct Names {
    std::string temperature;
    std::string pressure;
};

py::object convertScalars(const Conversion &c, double temperature, double pressure, bool coerce, const Names &names)
{
    double result = notANumber;
    if (!Converter(c)(pressure, &temperature, &result, 1) && !coerce) {
        if (const auto problem = rangeProblem(c, temperature, pressure))
            raiseRange(problem->pressure ? names.pressure : names.temperature, py::none(), problem->message);
    }
    return py::float_(result);
}

// Any array-like as an array of its own type: numbers are read as float64
// by the iterator's buffers, a block at a time, never as a whole copy.
py::object asArray(py::handle value, const std::string &name)
{
    py::object array = py::reinterpret_steal<py::object>(PyArray_FromAny(value.ptr(), nullptr, 0, 0, 0, nullptr));
    if (!array)
        throw py::error_already_set();
    PyArray_Descr *float64 = PyArray_DescrFromType(NPY_DOUBLE);
    const bool numeric = PyArray_CanCastTypeTo(PyArray_DESCR(reinterpret_cast<PyArrayObject *>(array.ptr())), float64,
                                               NPY_SAFE_CASTING);
    Py_DECREF(float64);
    if (!numeric)
        throw py::type_error(name + " must hold numbers, not " + py::str(array.attr("dtype")).cast<std::string>()
                             + " (units are given by keyword: temp_unit=, pressure_unit=)");
    // One value is cast at once: numpy's iterator leaves a cast that it
    // broadcasts from no dimension at all without its buffer.
    if (PyArray_NDIM(reinterpret_cast<PyArrayObject *>(array.ptr())) == 0) {
        array = py::reinterpret_steal<py::object>(
            PyArray_FromArray(reinterpret_cast<PyArrayObject *>(array.ptr()), PyArray_DescrFromType(NPY_DOUBLE), 0));
        if (!array)
            throw py::error_already_set();
    }
    return array;
}

// The position of the n-th value of a C-ordered array of this shape: an
// int for one dimension, a tuple for more.
py::object unravel(npy_intp n, PyArrayObject *shaped)
{
    const int dims = PyArray_NDIM(shaped);
    std::vector<npy_intp> index(static_cast<std::size_t>(dims));
    for (int d = dims - 1; d >= 0; --d) {
        const npy_intp size = PyArray_DIM(shaped, d);
        index[static_cast<std::size_t>(d)] = n % size;
        n /= size;
    }
    if (dims == 1)
        return py::int_(index[0]);
    py::tuple tuple(dims);
    for (int d = 0; d < dims; ++d)
        tuple[static_cast<std::size_t>(d)] = py::int_(index[static_cast<std::size_t>(d)]);
    return tuple;
}

// numpy's iterator over the temperatures, the pressures and the result,
// broadcast, in C order, so that the count of values done is the position
// in the result. The temperatures and the result come in contiguous runs
// of float64, through buffers of a few thousand values where the arrays
// are not so (another number type, strides, broadcasting); ranged, so that
// two threads can each take a part.
class Iterator
{
public:
    Iterator(PyArrayObject *temperature, PyArrayObject *pressure)
    {
        PyArrayObject *operands[3] = {temperature, pressure, nullptr};
        npy_uint32 flags[3] = {NPY_ITER_READONLY | NPY_ITER_CONTIG, NPY_ITER_READONLY,
                               NPY_ITER_WRITEONLY | NPY_ITER_ALLOCATE | NPY_ITER_CONTIG};
        PyArray_Descr *types[3] = {PyArray_DescrFromType(NPY_DOUBLE), PyArray_DescrFromType(NPY_DOUBLE),
                                   PyArray_DescrFromType(NPY_DOUBLE)};
        iter_ = NpyIter_MultiNew(3, operands,
                                 NPY_ITER_EXTERNAL_LOOP | NPY_ITER_BUFFERED | NPY_ITER_GROWINNER | NPY_ITER_RANGED
                                     | NPY_ITER_ZEROSIZE_OK,
                                 NPY_CORDER, NPY_SAFE_CASTING, flags, types);
        for (PyArray_Descr *type : types)
            Py_DECREF(type);
        if (!iter_)
            throw py::error_already_set();
    }
    explicit Iterator(NpyIter *copy)
        : iter_(copy)
    {
        if (!iter_)
            throw py::error_already_set();
    }
    ~Iterator() { NpyIter_Deallocate(iter_); }
    Iterator(const Iterator &) = delete;
    Iterator &operator=(const Iterator &) = delete;

    NpyIter *get() const { return iter_; }
    npy_intp size() const { return NpyIter_GetIterSize(iter_); }
    PyArrayObject *result() const { return NpyIter_GetOperandArray(iter_)[2]; }

private:
    NpyIter *iter_;
};

// The first value refused: its position in C order and its inputs.
struct Stop {
    npy_intp position;
    double temperature;
    double pressure;
};

// One pass over the values [begin, end) of the iterator, without the
// interpreter's lock; where errors are raised, it stops at the first value
// refused.
std::optional<Stop> convertRange(const Conversion &c, NpyIter *iter, npy_intp begin, npy_intp end, bool coerce)
{
    char *error = nullptr;
    if (begin == end || NpyIter_ResetToIterIndexRange(iter, begin, end, &error) != NPY_SUCCEED)
        return std::nullopt;
    Converter convert(c);
    NpyIter_IterNextFunc *next = NpyIter_GetIterNext(iter, &error);
    char **data = NpyIter_GetDataPtrArray(iter);
    const npy_intp *strides = NpyIter_GetInnerStrideArray(iter);
    const npy_intp *size = NpyIter_GetInnerLoopSizePtr(iter);
    npy_intp position = begin;
    do {
        const auto *temperatures = reinterpret_cast<const double *>(data[0]);
        const char *pressures = data[1];
        const npy_intp pressureStride = strides[1];
        auto *results = reinterpret_cast<double *>(data[2]);
        const auto pressureAt = [&](npy_intp i) {
            return *reinterpret_cast<const double *>(pressures + i * pressureStride);
        };
        const npy_intp n = *size;
        for (npy_intp i = 0; i < n;) {
            const double pressure = pressureAt(i);
            npy_intp j = pressureStride == 0 ? n : i + 1;
            while (j < n && pressureAt(j) == pressure)
                ++j;
            if (!convert(pressure, temperatures + i, results + i, j - i) && !coerce) {
                for (npy_intp k = i; k < j; ++k) {
                    if (rangeProblem(c, temperatures[k], pressure))
                        return Stop{position + k, temperatures[k], pressure};
                }
            }
            i = j;
        }
        position += n;
    } while (next(iter));
    return std::nullopt;
}

// Below this many values a second thread costs more than it saves.
constexpr npy_intp parallelFrom = 1 << 16;

// The pass in two halves on two threads for a large result.
std::optional<Stop> convertAll(const Conversion &c, const Iterator &iter, bool coerce)
{
    const npy_intp n = iter.size();
    if (n < parallelFrom || NpyIter_IterationNeedsAPI(iter.get()))
        return convertRange(c, iter.get(), 0, n, coerce);
    const Iterator second(NpyIter_Copy(iter.get()));
    const npy_intp half = n / 2;
    std::optional<Stop> secondStop;
    py::gil_scoped_release unlocked;
    std::thread worker([&] { secondStop = convertRange(c, second.get(), half, n, coerce); });
    std::optional<Stop> firstStop = convertRange(c, iter.get(), 0, half, coerce);
    worker.join();
    return firstStop ? firstStop : secondStop;
}

py::object convert(const Conversion &c, py::handle temperature, py::handle pressure, bool coerce, const Names &names)
{
    const auto scalar = [](py::handle x) { return PyFloat_Check(x.ptr()) || PyLong_Check(x.ptr()); };
    if (scalar(temperature) && scalar(pressure))
        return convertScalars(c, temperature.cast<double>(), pressure.cast<double>(), coerce, names);
    const py::object t = asArray(temperature, names.temperature);
    const py::object p = asArray(pressure, names.pressure);
    const Iterator iter(reinterpret_cast<PyArrayObject *>(t.ptr()), reinterpret_cast<PyArrayObject *>(p.ptr()));
    PyArrayObject *result = iter.result();
    if (const std::optional<Stop> stop = convertAll(c, iter, coerce)) {
        const auto problem = rangeProblem(c, stop->temperature, stop->pressure);
        const py::object position = PyArray_NDIM(result) == 0 ? py::none() : unravel(stop->position, result);
        raiseRange(problem->pressure ? names.pressure : names.temperature, position, problem->message);
    }
    if (PyArray_NDIM(result) == 0)
        return py::float_(*static_cast<double *>(PyArray_DATA(result)));
    return py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject *>(result));
}

// A temperature or a pressure as a dict of its value and unit.
template <class Quantity>
py::dict quantityDict(Quantity q)
{
    py::dict d;
    d["value"] = q.value;
    d["unit"] = std::string(units::symbol(q.unit));
    return d;
}

py::object orNone(std::optional<double> value)
{
    return value ? py::object(py::float_(*value)) : py::none();
}

// A list as aet takes it ("200,300,700F"), read by parse, or numbers in the
// given unit, each checked against aet's ranges by check; nothing for None.
template <class Quantity>
std::optional<std::vector<Quantity>> valuesOf(py::handle values, decltype(Quantity::unit) unit,
                                              std::vector<Quantity> (*parse)(std::string_view,
                                                                             decltype(Quantity::unit)),
                                              void (*check)(Quantity, std::string_view))
{
    if (values.is_none())
        return std::nullopt;
    if (py::isinstance<py::str>(values))
        return parse(values.cast<std::string>(), unit);
    std::vector<Quantity> list;
    for (const double value : values.cast<std::vector<double>>()) {
        list.push_back({value, unit});
        check(list.back(), {});
    }
    return list;
}

// The cut points given, or a crude assay's.
std::vector<units::Temperature> cutPoints(py::handle cuts, units::TemperatureUnit unit)
{
    return valuesOf(cuts, unit, valuelist::temperatures, quantity::checkTemperature)
        .value_or(valuelist::cutPoints("", unit));
}

py::dict plan(py::handle cuts, py::handle stages, py::handle maxVapour, const std::string &temperatureUnitName,
              const std::string &pressureUnitName, const MethodKeywords &keywords, std::optional<std::string> to)
{
    const units::TemperatureUnit given = temperatureUnit(temperatureUnitName);
    const units::TemperatureUnit unit = to ? temperatureUnit(*to) : given;
    const auto listed = valuesOf(stages, pressureUnit(pressureUnitName), valuelist::pressures, quantity::checkPressure);
    if (listed && listed->empty())
        throw py::value_error("pressures: give at least one");
    const profiles::Method how = method(keywords);
    std::optional<units::Temperature> vapour;
    if (py::isinstance<py::str>(maxVapour))
        vapour = quantity::readTemperature(maxVapour.cast<std::string>(), given);
    else if (!maxVapour.is_none())
        vapour = units::Temperature{maxVapour.cast<double>(), given};
    const cutplan::Plan p = cutplan::plan(cutPoints(cuts, given), listed ? *listed : cutplan::standardPressures, vapour,
                                          unit, how);
    py::list pressureList;
    for (const units::Pressure &pressure : p.pressures)
        pressureList.append(quantityDict(pressure));
    py::list rows;
    for (const cutplan::Row &row : p.rows) {
        py::dict r;
        r["aet"] = row.aet;
        r["vapour"] = row.vapour;
        r["vapour_below_range"] = row.belowRange;
        if (p.maxVapour)
            r["max_pressure"] = orNone(row.maxPressure);
        rows.append(r);
    }
    py::dict out;
    out["unit"] = std::string(units::symbol(p.unit));
    out["profile"] = std::string(profiles::name(p.method.profile));
    out["k"] = orNone(p.method.watsonK);
    out["sg"] = orNone(p.method.specificGravity);
    out["pressures"] = pressureList;
    out["max_vapour"] = p.maxVapour ? py::object(quantityDict(*p.maxVapour)) : py::none();
    out["max_pressure_unit"] = std::string(units::symbol(p.pressures.front().unit));
    out["cuts"] = rows;
    out["lowest_temperature"] = units::fromCelsius(0.0, p.unit); // for the footnote of aet plan's table
    return out;
}

struct ReduceOptions {
    std::string temperatureUnit;
    std::string pressureUnit;
    MethodKeywords method;
    std::string temperatureColumn;
    std::string pressureColumn;
    std::string yieldColumn;
    std::optional<std::string> charge;
    std::optional<std::string> delimiter;
    bool decimalComma;
    std::optional<std::string> to;
    std::optional<std::string> output;
    int digits;
    std::vector<double> points; // yields to give the AET at besides every 5 %
};

// The reader's options from the keywords, as aet reads them from its own.
runlog::Options logOptions(const ReduceOptions &o)
{
    runlog::Options options;
    options.temperatureColumn = o.temperatureColumn;
    options.pressureColumn = o.pressureColumn;
    options.yieldColumn = o.yieldColumn;
    options.temperatureUnit = temperatureUnit(o.temperatureUnit);
    options.pressureUnit = pressureUnit(o.pressureUnit);
    options.decimalComma = o.decimalComma;
    if (o.charge) {
        options.charge = quantity::readAmount(*o.charge);
        if (!options.charge)
            throw py::value_error("charge=" + quantity::quoted(*o.charge)
                                  + ": give the charge as a positive amount with its unit, for example "
                                    "\"500g\", \"1.5kg\", \"750mL\" or \"1L\"");
    }
    if (o.delimiter) {
        if (*o.delimiter != "," && *o.delimiter != ";" && *o.delimiter != "\t")
            throw py::value_error("delimiter=" + quantity::quoted(*o.delimiter) + ": give \",\", \";\" or \"\\t\"");
        options.delimiter = o.delimiter->front();
    }
    return options;
}

// A numpy array that owns the vector it is made of.
py::object arrayOf(std::vector<double> &&values)
{
    auto *owned = new std::vector<double>(std::move(values));
    py::capsule free(owned, [](void *v) { delete static_cast<std::vector<double> *>(v); });
    npy_intp size = static_cast<npy_intp>(owned->size());
    py::object array = py::reinterpret_steal<py::object>(
        PyArray_SimpleNewFromData(1, &size, NPY_DOUBLE, owned->data()));
    if (!array || PyArray_SetBaseObject(reinterpret_cast<PyArrayObject *>(array.ptr()), free.release().ptr()) < 0)
        throw py::error_already_set();
    return array;
}

py::dict reduce(const std::string &path, py::handle givenCuts, const ReduceOptions &o)
{
    const profiles::Method how = method(o.method);
    const runlog::Options options = logOptions(o);
    const std::optional<units::TemperatureUnit> to = o.to ? std::optional(temperatureUnit(*o.to)) : std::nullopt;
    if (o.output)
        checkOutputs({{"output", *o.output}}, {path});
    std::unique_ptr<std::FILE, decltype(&std::fclose)> in(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!in) {
        PyErr_SetFromErrnoWithFilename(PyExc_OSError, path.c_str());
        throw py::error_already_set();
    }
    runlog::Reader log(in.get(), quantity::printable(path), options);
    const units::TemperatureUnit unit = to.value_or(log.temperatureUnit());
    const std::vector<units::Temperature> cuts = valuelist::fromLowest(cutPoints(givenCuts, unit));
    std::optional<AtomicFile> outFile;
    if (o.output)
        outFile.emplace(*o.output);

    runlog::Reduction reduction(how, valuelist::celsius(cuts), false, o.points);
    std::vector<std::string> warnings;
    std::vector<double> column;
    std::vector<double> yields;
    {
        py::gil_scoped_release unlocked;
        LogWriter writer = aetColumnWriter(outFile ? outFile->file() : nullptr, log);
        const FallingWarnings falling(log.csv().name(), unit,
                                      [&warnings](const std::string &w) { warnings.push_back(w); });
        const long lastFalling = reduceAll(
            log, reduction,
            {writer, unit, o.digits,
             [&falling](long line, double aet, double highest) { falling.name(line, aet, highest); },
             FallingWarnings::named,
             [&](const runlog::Reading &reading, double aet) {
                 column.push_back(aet);
                 yields.push_back(reading.yield);
             }});
        falling.finish(reduction.falling(), lastFalling);
        if (reduction.curve().readings() == 0)
            throw Failure(Failure::data,
                          log.csv().name() + ": no readings: the log has its header and nothing below it");
        if (outFile)
            outFile->commit();
    }

    const tbp::Curve &curve = reduction.curve();
    py::list points;
    for (const tbp::SummaryPoint &p : curve.summaryPoints())
        points.append(py::make_tuple(
            p.yield, p.aet ? py::object(py::float_(units::fromCelsius(*p.aet, unit))) : py::object(py::none())));
    py::list cutList;
    py::list belowFirstReading;
    const std::vector<tbp::Cut> curveCuts = curve.cuts();
    for (std::size_t i = 0; i < curveCuts.size(); ++i) {
        const tbp::Cut &c = curveCuts[i];
        cutList.append(py::make_tuple(quantity::valueIn(cuts[i], unit), orNone(c.yield), orNone(c.fraction)));
        belowFirstReading.append(c.belowFirstReading);
    }
    py::dict columns;
    columns["temperature"] = log.columnName(runlog::Role::temperature);
    columns["pressure"] = log.columnName(runlog::Role::pressure);
    columns["yield"] = log.columnName(runlog::Role::yield);
    const auto last = curve.last();
    py::dict out;
    out["file"] = nameText(path);
    out["readings"] = curve.readings();
    out["unit"] = std::string(units::symbol(unit));
    out["basis"] = log.basis() ? py::object(py::str(std::string(distillate::name(*log.basis())))) : py::none();
    out["profile"] = std::string(profiles::name(how.profile));
    out["k"] = orNone(how.watsonK);
    out["sg"] = orNone(how.specificGravity);
    out["final_yield"] = last ? orNone(last->yield) : py::none();
    out["highest_aet"] = last ? orNone(units::fromCelsius(last->aet, unit)) : py::none();
    out["falling_readings"] = reduction.falling();
    out["columns"] = columns;
    out["points"] = points;
    out["cuts"] = cutList;
    out["cuts_below_first_reading"] = belowFirstReading;
    out["aet"] = arrayOf(std::move(column));
    out["yields"] = arrayOf(std::move(yields));
    py::list warningList;
    for (const std::string &warning : warnings)
        warningList.append(nameText(warning));
    out["warnings"] = warningList;
    return out;
}

// A value refused by name: which argument, and aet's words for it.
struct Refused {
    int argument;
    std::string message;
};

// each(a, b) over two values, or over two arrays broadcast, one value at a
// time: for what is not worth the conversions' two threads and vector loops.
// each throws Refused for a value it does not take.
template <class Each>
py::object elementwise(py::handle a, py::handle b, const std::array<std::string, 2> &names, Each each)
{
    const auto scalar = [](py::handle x) { return PyFloat_Check(x.ptr()) || PyLong_Check(x.ptr()); };
    if (scalar(a) && scalar(b)) {
        try {
            return py::float_(each(a.cast<double>(), b.cast<double>()));
        } catch (const Refused &refused) {
            raiseRange(names[refused.argument], py::none(), refused.message);
        }
    }
    const py::object x = asArray(a, names[0]);
    const py::object y = asArray(b, names[1]);
    const Iterator iter(reinterpret_cast<PyArrayObject *>(x.ptr()), reinterpret_cast<PyArrayObject *>(y.ptr()));
    PyArrayObject *result = iter.result();
    if (iter.size() > 0) {
        NpyIter_IterNextFunc *next = NpyIter_GetIterNext(iter.get(), nullptr);
        char **data = NpyIter_GetDataPtrArray(iter.get());
        const npy_intp *strides = NpyIter_GetInnerStrideArray(iter.get());
        const npy_intp *size = NpyIter_GetInnerLoopSizePtr(iter.get());
        npy_intp position = 0;
        do {
            for (npy_intp i = 0; i < *size; ++i, ++position) {
                const double first = reinterpret_cast<const double *>(data[0])[i];
                const double second = *reinterpret_cast<const double *>(data[1] + i * strides[1]);
                try {
                    reinterpret_cast<double *>(data[2])[i] = each(first, second);
                } catch (const Refused &refused) {
                    raiseRange(names[refused.argument],
                               PyArray_NDIM(result) == 0 ? py::none() : unravel(position, result), refused.message);
                }
            }
        } while (next(iter.get()));
    }
    if (PyArray_NDIM(result) == 0)
        return py::float_(*static_cast<double *>(PyArray_DATA(result)));
    return py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject *>(result));
}

// What aet k computes: K of fractions of the given boiling points and
// specific (or API) gravities.
py::object watsonK(py::handle boiling, py::handle gravity, bool api, const std::string &temperatureUnitName)
{
    const units::TemperatureUnit unit = temperatureUnit(temperatureUnitName);
    const double lowest = api ? characterization::lowestApiGravity : characterization::lowestSpecificGravity;
    const double highest = api ? characterization::highestApiGravity : characterization::highestSpecificGravity;
    const int decimals = api ? 0 : 3;
    return elementwise(boiling, gravity, {"tb", api ? "api" : "sg"}, [&](double tb, double g) {
        const units::Temperature t{tb, unit};
        try {
            quantity::checkTemperature(t);
        } catch (const Failure &failure) {
            throw Refused{0, failure.what()};
        }
        if (!(g >= lowest && g <= highest))
            throw Refused{1,
                          quantity::roundTrip(g) + " is out of range: "
                              + (api ? "the API gravity" : "the specific gravity") + " goes from "
                              + quantity::fixed(lowest, decimals) + " to " + quantity::fixed(highest, decimals)};
        return characterization::watsonK(units::toCelsius(t), api ? characterization::specificGravity(g) : g);
    });
}

curves::Kind curveKind(const char *keyword, const std::string &name)
{
    if (const auto kind = curves::kindNamed(name))
        return *kind;
    throw py::value_error(std::string(keyword) + "=" + quantity::quoted(name)
                          + " is no curve (known: d86, d2887, d1160, tbp)");
}

// The published method by its name, or the first published (the default).
curves::Method curveMethod(curves::Kind from, curves::Kind to, const std::optional<std::string> &name)
{
    const auto published = curves::methods(from, to);
    if (published.empty())
        throw py::value_error("no conversion from " + std::string(curves::label(from)) + " to "
                              + std::string(curves::label(to))
                              + " (there are: d86 to tbp, tbp to d86, d2887 to tbp, d2887 to d86, d1160 to tbp)");
    if (!name)
        return published.front();
    const auto method = curves::methodNamed(*name);
    if (!method || std::find(published.begin(), published.end(), *method) == published.end()) {
        std::vector<std::string> names;
        for (const curves::Method m : published)
            names.emplace_back(curves::name(m));
        throw py::value_error(std::string(curves::label(from)) + " to " + std::string(curves::label(to))
                              + " has no method " + quantity::quoted(*name) + " (it has " + quantity::joined(names)
                              + ")");
    }
    return *method;
}

// What aet curve computes: a curve given as percentages and temperatures
// converted into another, in the same unit.
py::dict curve(const std::vector<double> &percents, const std::vector<double> &temperatures,
               const std::string &fromName, const std::string &toName, const std::optional<std::string> &methodName,
               const std::string &temperatureUnitName, std::optional<double> pressure,
               const std::string &pressureUnitName, const std::optional<MethodKeywords> &keywords)
{
    const curves::Kind from = curveKind("frm", fromName);
    const curves::Kind to = curveKind("to", toName);
    curveconversion::Conversion c{from, to, curveMethod(from, to, methodName), std::nullopt, std::nullopt};
    if (from == curves::Kind::d1160) {
        c.correlation = method(keywords.value_or(MethodKeywords{"astm", std::nullopt, std::nullopt, std::nullopt}));
        if (pressure) {
            c.at = units::Pressure{*pressure, pressureUnit(pressureUnitName)};
            quantity::checkPressure(*c.at);
        }
    } else if (pressure || keywords) {
        throw py::value_error("pressure, profile, k, sg and api are for frm=\"d1160\" only: the other curves are at "
                              "atmospheric pressure");
    }
    const units::TemperatureUnit unit = temperatureUnit(temperatureUnitName);
    std::vector<curves::Point> given;
    for (std::size_t i = 0; i < percents.size(); ++i) {
        const units::Temperature t{temperatures[i], unit};
        try {
            quantity::checkTemperature(t);
        } catch (const Failure &failure) {
            raiseRange("points", py::int_(i), failure.what());
        }
        given.push_back({percents[i], units::toCelsius(t)});
    }
    if (given.empty())
        throw py::value_error("points: give the curve's points, (percent, temperature) pairs");
    const curveconversion::Result result = curveconversion::convert(c, given, unit);
    if (result.refused)
        throw py::value_error(result.refused->message);
    // As aet warns on standard error; an error where warnings are made so.
    if (result.falls && PyErr_WarnEx(PyExc_RuntimeWarning, result.falls->c_str(), 1) < 0)
        throw py::error_already_set();
    std::vector<double> converted;
    for (const curves::Point &p : result.points)
        converted.push_back(units::fromCelsius(p.celsius, unit));
    py::dict out;
    out["from"] = std::string(curves::name(c.from));
    out["to"] = std::string(curves::name(c.to));
    out["method"] = std::string(curves::name(c.method));
    out["unit"] = std::string(units::symbol(unit));
    if (c.correlation) {
        out["pressure"] = c.at ? py::object(quantityDict(*c.at)) : py::none();
        out["profile"] = std::string(profiles::name(c.correlation->profile));
        out["k"] = orNone(c.correlation->watsonK);
        out["sg"] = orNone(c.correlation->specificGravity);
    }
    out["temperatures"] = arrayOf(std::move(converted));
    return out;
}

py::tuple symbols()
{
    py::list temperatures;
    for (const auto unit : {units::TemperatureUnit::celsius, units::TemperatureUnit::fahrenheit,
                            units::TemperatureUnit::kelvin, units::TemperatureUnit::rankine})
        temperatures.append(std::string(units::symbol(unit)));
    py::list pressures;
    for (int u = 0; u <= static_cast<int>(units::PressureUnit::micron); ++u) // the last of the enumeration
        pressures.append(std::string(units::symbol(static_cast<units::PressureUnit>(u))));
    py::list profileNames;
    for (const auto profile : {profiles::Profile::window, profiles::Profile::astm, profiles::Profile::api})
        profileNames.append(std::string(profiles::name(profile)));
    return py::make_tuple(py::tuple(temperatures), py::tuple(pressures), py::tuple(profileNames));
}

} // namespace

PYBIND11_MODULE(_tevarin, m)
{
    if (_import_array() < 0)
        throw py::error_already_set();
    m.doc() = "The engine of tevarin; use the package tevarin, which documents it.";
    py::register_exception_translator([](std::exception_ptr thrown) {
        try {
            if (thrown)
                std::rethrow_exception(thrown);
        } catch (const Failure &failure) {
            // Decoding fails only when memory runs out, whose error it leaves set.
            if (PyObject *message = decodedName(failure.what())) {
                PyErr_SetObject(PyExc_ValueError, message);
                Py_DECREF(message);
            }
        }
    });

    py::class_<MethodKeywords>(m, "Method")
        .def(py::init<std::string, std::optional<double>, std::optional<double>, std::optional<double>>(),
             py::arg("profile"), py::arg("k"), py::arg("sg"), py::arg("api"));
    m.def(
        "convert",
        [](bool toAet, py::handle temperature, py::handle pressure, const std::string &temperatureUnitName,
           const std::string &pressureUnitName, const MethodKeywords &keywords, std::optional<std::string> to,
           bool coerce, const std::string &temperatureName) {
            const units::TemperatureUnit given = temperatureUnit(temperatureUnitName);
            const Conversion c{toAet ? profiles::Direction::toAet : profiles::Direction::fromAet, method(keywords),
                               given, pressureUnit(pressureUnitName), to ? temperatureUnit(*to) : given};
            return convert(c, temperature, pressure, coerce, {temperatureName, "pressure"});
        },
        py::arg("to_aet"), py::arg("temperature"), py::arg("pressure"), py::arg("temp_unit"), py::arg("pressure_unit"),
        py::arg("method"), py::arg("to"), py::arg("coerce"), py::arg("temperature_name"));
    m.def("plan", &plan, py::arg("cuts"), py::arg("pressures"), py::arg("max_vapour"), py::arg("temp_unit"),
          py::arg("pressure_unit"), py::arg("method"), py::arg("to"));
    m.def(
        "reduce",
        [](const std::string &path, py::handle cuts, const std::string &temperatureUnitName,
           const std::string &pressureUnitName, const MethodKeywords &keywords, std::string temperatureColumn,
           std::string pressureColumn, std::string yieldColumn, std::optional<std::string> charge,
           std::optional<std::string> delimiter, bool decimalComma, std::optional<std::string> to,
           std::optional<std::string> output, int digits, std::vector<double> points) {
            return reduce(path, cuts,
                          {temperatureUnitName, pressureUnitName, keywords, std::move(temperatureColumn),
                           std::move(pressureColumn), std::move(yieldColumn), std::move(charge), std::move(delimiter),
                           decimalComma, std::move(to), std::move(output), digits, std::move(points)});
        },
        py::arg("path"), py::arg("cuts"), py::arg("temp_unit"), py::arg("pressure_unit"), py::arg("method"),
        py::arg("temp_col"), py::arg("pressure_col"), py::arg("yield_col"), py::arg("charge"), py::arg("delimiter"),
        py::arg("decimal_comma"), py::arg("to"), py::arg("output"), py::arg("digits"), py::arg("points"));
    m.def("watson_k", &watsonK, py::arg("tb"), py::arg("gravity"), py::arg("api"), py::arg("temp_unit"));
    m.def("curve", &curve, py::arg("percents"), py::arg("temperatures"), py::arg("frm"), py::arg("to"),
          py::arg("method"), py::arg("temp_unit"), py::arg("pressure"), py::arg("pressure_unit"),
          py::arg("correlation"));
    m.def("symbols", &symbols);
}
