"""Atmospheric equivalent temperatures (AET) for distillation at reduced pressure.

A petroleum fraction that boils at 150 °C under 10 Torr would boil at about
289 °C under 760 Torr: that is its AET, by the vapour-pressure correlation of
ASTM D2892 and D5236. This module is the engine of the ``aet`` command line,
called from Python: the same code, the same numbers to the last bit.

Converting
----------
``to_aet`` turns a temperature observed at a pressure into its AET,
``from_aet`` goes back. Scalars give a float; arrays, lists and pandas Series
give an array (or a Series with the same index), broadcast as numpy
broadcasts, computed in one pass in C++:

>>> import tevarin
>>> round(tevarin.to_aet(150, 10), 2)
289.12
>>> tevarin.to_aet([150, 175, 200], 10).round(1)
array([289.1, 319.1, 348.8])
>>> round(tevarin.from_aet(400, 2, pressure_unit="mmHg"), 1)
206.3

Units and forms of the correlation are chosen by keyword, by the names that
``aet`` takes: ``temp_unit`` (C, F, K, R), ``pressure_unit`` (torr, mmHg,
kPa, Pa, mbar, hPa, bar, psia, inHg, atm, and mTorr and micron for a vacuum
gauge's readings), ``to`` (the unit of the result), ``profile`` (astm, api,
window) and ``k`` (the Watson characterization factor, 8 to 16):

>>> round(tevarin.to_aet(302, 1.333, temp_unit="F", pressure_unit="kPa"), 1)
552.4
>>> round(tevarin.to_aet(150, 10, k=12.5, to="K"), 3)
560.968

A value outside the ranges that ``aet`` takes (0 to 800 °C, 0.001 Torr to
5 atm) raises ValueError, naming the first such value and its position;
with ``errors="nan"`` it gives NaN instead:

>>> tevarin.to_aet([150, 900], 10)
Traceback (most recent call last):
    ...
ValueError: temperature at index 1: 900 °C is out of range: temperatures go from 0 to 800 °C
>>> tevarin.to_aet([150, 900], 10, errors="nan").round(1)
array([289.1,   nan])

Planning and reducing a run
---------------------------
``plan`` gives the vapour temperature at which to take each cut at each
pressure stage, as ``aet plan`` does; ``reduce`` turns a run's log (a CSV
file of vapour temperature, pressure and cumulative distillate) into its
true-boiling-point curve, as ``aet reduce`` does:

>>> p = tevarin.plan(cuts=[200, 370], pressures=[10, 2], max_vapour=300)
>>> p.vapour.round(1)
array([[ 77.3,  49.2],
       [218. , 181.8]])
>>> p.max_pressure.round(1)
array([760. , 148.6])
>>> r = tevarin.reduce("docs/examples/crude-run.csv")  # in the source tree
>>> r
<Reduction of docs/examples/crude-run.csv: 313 readings, 78.0 % by volume distilled, AET up to 577.8 °C (profile astm), 6 falling>
>>> r.cuts[-1]  # the last cut: its AET, the yield at it and the fraction up to it, in %
(565.0, 76.48..., 3.33...)

Curves and K
------------
``curve`` converts a distillation curve between the laboratory methods (D86,
D2887, D1160, TBP) as ``aet curve`` does; ``watson_k`` gives the Watson
characterization factor as ``aet k`` does. ``sg=`` or ``api=`` correct a
conversion, a plan or a reduction for the K that the fraction's gravity gives
with each AET:

>>> round(tevarin.watson_k(400, 0.85), 2)
12.54
>>> round(tevarin.to_aet(250, 0.5, sg=0.85), 1)
484.2

Every result is the engine's own: ``to_json()`` of a plan, a reduction or a
curve gives what ``aet plan --json``, ``aet reduce --json`` and ``aet curve
--json`` print.

The names ``TEMPERATURE_UNITS``, ``PRESSURE_UNITS`` and ``PROFILES`` list
what each keyword takes.
"""

import os

import numpy as np

from . import _tevarin

__all__ = [
    "to_aet",
    "from_aet",
    "plan",
    "reduce",
    "curve",
    "watson_k",
    "Plan",
    "Reduction",
    "Curve",
    "TEMPERATURE_UNITS",
    "PRESSURE_UNITS",
    "PROFILES",
]

TEMPERATURE_UNITS, PRESSURE_UNITS, PROFILES = _tevarin.symbols()

_ERRORS = ("raise", "nan")


def _is_series(value):
    # pandas is found by the value's type, not imported: importing it takes
    # longer than this whole module with numpy.
    return any(
        cls.__name__ == "Series" and cls.__module__.startswith("pandas.")
        for cls in type(value).__mro__
    )


def _series_values(series):
    if isinstance(series.dtype, np.dtype):
        return series.to_numpy()
    # Nullable and other extension types: missing values become NaN.
    return series.to_numpy(dtype=np.float64, na_value=np.nan)


def _number(value):
    return None if value is None else float(value)


def _method(profile, k, sg, api):
    """How boiling points become AETs, as aet's --profile, --k, --sg and --api say."""
    return _tevarin.Method(profile, _number(k), _number(sg), _number(api))


def _elementwise(call, first, second, names):
    """call(first, second) on the values of pandas Series as on arrays, a Series back
    with the first Series' index; a refused value named by its position and label."""
    series = [x for x in (first, second) if _is_series(x)]
    if len(series) == 2 and not series[0].index.equals(series[1].index):
        raise ValueError(f"the {names[0]}'s and the {names[1]}'s Series have different indexes: align them first")
    values = [_series_values(x) if _is_series(x) else x for x in (first, second)]
    try:
        result = call(*values)
    except ValueError as error:
        if not series or getattr(error, "position", None) is None:
            raise
        label = series[0].index[error.position]
        raise ValueError(
            f"{error.argument} at position {error.position} (index {label!r}): {error.problem}"
        ) from None
    if not series:
        return result
    return type(series[0])(result, index=series[0].index, name=series[0].name)


def _convert(to_aet, temperature, pressure, temperature_name, temp_unit, pressure_unit, method, to, errors):
    if errors not in _ERRORS:
        raise ValueError(f"errors={errors!r}: give 'raise' or 'nan'")
    return _elementwise(
        lambda t, p: _tevarin.convert(to_aet, t, p, temp_unit, pressure_unit, method, to, errors == "nan",
                                      temperature_name),
        temperature, pressure, ("temperature", "pressure"))


_CONVERSION_KEYWORDS = """\
temp_unit : str, default "C"
    Unit of the temperatures given: "C", "F", "K" or "R" (Rankine), any
    case, also "°C".
pressure_unit : str, default "torr"
    Unit of the pressures: "torr", "mmHg", "kPa", "Pa", "mbar", "hPa",
    "bar", "psia", "inHg", "atm", "mTorr" or "micron" (µmHg), any case.
    "psi" alone is refused: it may be a gauge or an absolute pressure.
profile : str, default "astm"
    Form of the correlation: "astm" (as published with the ASTM
    vacuum-distillation methods: 273.1 K offset, exact units), "api" (the
    refining data book form, Rankine) or "window" (the calculator window's
    arithmetic, to its digits).
k : float, optional
    Correct for the Watson characterization factor K, from 8 to 16.
sg : float, optional
    Or correct for the K that the fraction's specific gravity (60/60 °F,
    0.611 to 1.165) gives with its own AET, as ``aet --sg`` does.
api : float, optional
    Or the same from its API gravity (-10 to 100), as ``aet --api``.
to : str, optional
    Unit of the result; by default that of the temperatures given.
errors : {"raise", "nan"}, default "raise"
    What a value outside the ranges (0 to 800 °C, 0.001 Torr to 5 atm, NaN
    included) does: raise ValueError naming the first one and its position,
    or give NaN in its place, as pandas' ``errors="coerce"``.
"""

_CONVERSION_RETURNS = """\
Returns
-------
float, numpy.ndarray or pandas.Series
    A float for two scalars; for arrays, an array of float64 of the
    broadcast shape; a Series with the index of the Series given.

Raises
------
ValueError
    A value out of range (see ``errors``), an unknown unit or profile, a
    K out of range.
TypeError
    Values that are not numbers (strings: give units by keyword).
"""


def to_aet(temperature, pressure, *, temp_unit="C", pressure_unit="torr", profile="astm", k=None, sg=None, api=None,
           to=None, errors="raise"):
    return _convert(True, temperature, pressure, "temperature", temp_unit, pressure_unit, _method(profile, k, sg, api),
                    to, errors)


to_aet.__doc__ = f"""The AET of fractions observed boiling at the temperatures under the pressures.

The same computation as ``aet to-aet``, to the last bit. Arrays (and lists,
and anything numpy takes as an array, ints and float32 included) are
broadcast against each other and computed in one pass in C++, without
temporary arrays; the correlation's factor is worked out once for each run
of equal pressures.

Parameters
----------
temperature : float or array_like or pandas.Series
    The temperature at which the fraction boils (the vapour temperature).
pressure : float or array_like or pandas.Series
    The pressure it boils under.
{_CONVERSION_KEYWORDS}
{_CONVERSION_RETURNS}
Examples
--------
>>> import numpy as np, tevarin
>>> round(tevarin.to_aet(150, 10), 4)
289.1245
>>> tevarin.to_aet(np.array([150, 200]), np.array([[10], [2]])).round(1)
array([[289.1, 348.8],
       [330.4, 392.3]])
>>> round(tevarin.to_aet(150, 10, profile="window", to="F"), 2)
552.39
"""


def from_aet(aet, pressure, *, temp_unit="C", pressure_unit="torr", profile="astm", k=None, sg=None, api=None, to=None,
             errors="raise"):
    return _convert(False, aet, pressure, "aet", temp_unit, pressure_unit, _method(profile, k, sg, api), to, errors)


from_aet.__doc__ = f"""The temperatures at which fractions of the given AETs boil under the pressures.

The inverse of ``to_aet``, the same computation as ``aet from-aet``.

Parameters
----------
aet : float or array_like or pandas.Series
    The atmospheric equivalent temperature.
pressure : float or array_like or pandas.Series
    The pressure the fraction is to boil under.
{_CONVERSION_KEYWORDS.replace("temperatures given", "AETs given")}
{_CONVERSION_RETURNS}
Examples
--------
>>> import tevarin
>>> round(tevarin.from_aet(400, 2, pressure_unit="mmHg"), 2)
206.31
>>> tevarin.from_aet(538, [10, 1, 0.1], to="F").round(1)
array([690.6, 584.2, 497.2])
"""


def _table(header, rows):
    widths = [max(len(cell) for cell in column) for column in zip(header, *rows)]
    return "\n".join("  ".join(cell.rjust(w) for cell, w in zip(row, widths)) for row in [header, *rows])


class Plan:
    """The cut plan of ``plan``: the vapour temperature of each cut at each pressure.

    Attributes
    ----------
    aet : numpy.ndarray
        The cut points (AETs), one a row, in ``unit``.
    pressures : list of (float, str)
        The pressure stages, one a column, each with its unit.
    vapour : numpy.ndarray
        The vapour temperature at which each cut is taken at each stage:
        one row a cut, one column a pressure, in ``unit``.
    vapour_below_range : numpy.ndarray
        Where that temperature lies below 0 °C, outside the correlation's
        range: take that cut at a higher pressure.
    max_vapour : (float, str) or None
        The highest vapour temperature asked for, with its unit.
    max_pressure : numpy.ndarray or None
        With ``max_vapour``: for each cut, the highest pressure between
        0.001 Torr and 760 mmHg at which its vapour stays at or below it, in
        ``max_pressure_unit``; NaN where even 0.001 Torr is too high.
    max_pressure_unit : str
        The unit of the first pressure.
    unit, profile, k, sg
        The unit of the temperatures, the correlation's form, the Watson K
        or the specific gravity that K follows from.
    """

    __slots__ = ("unit", "profile", "k", "sg", "pressures", "aet", "vapour", "vapour_below_range", "max_vapour",
                 "max_pressure",
                 "max_pressure_unit", "_json", "_lowest")

    def __init__(self, result):
        self._lowest = result.pop("lowest_temperature")  # of aet's range, in unit
        self._json = result
        self.unit = result["unit"]
        self.profile = result["profile"]
        self.k = result["k"]
        self.sg = result["sg"]
        self.pressures = [(p["value"], p["unit"]) for p in result["pressures"]]
        self.aet = np.array([c["aet"] for c in result["cuts"]], dtype=np.float64)
        shape = (len(result["cuts"]), len(self.pressures))
        self.vapour = np.array([c["vapour"] for c in result["cuts"]], dtype=np.float64).reshape(shape)
        self.vapour_below_range = np.array([c["vapour_below_range"] for c in result["cuts"]], dtype=bool).reshape(
            shape)
        mv = result["max_vapour"]
        self.max_vapour = None if mv is None else (mv["value"], mv["unit"])
        self.max_pressure = None if mv is None else np.array(
            [np.nan if c["max_pressure"] is None else c["max_pressure"] for c in result["cuts"]], dtype=np.float64)
        self.max_pressure_unit = result["max_pressure_unit"]

    def to_json(self):
        """The plan as ``aet plan --json`` gives it: a dict of the same keys and values."""
        import copy

        return copy.deepcopy(self._json)

    def __repr__(self):
        # The table as aet plan prints it.
        header = [f"AET {self.unit}"] + [f"{v:.6g} {u}" for v, u in self.pressures]
        rows = [[f"{a:.1f}"] + [f"{v:.1f}" + ("*" if below else "") for v, below in zip(row, marks)]
                for a, row, marks in zip(self.aet, self.vapour, self.vapour_below_range)]
        if self.max_pressure is not None:
            header.append(f"max P [{self.max_pressure_unit}] at {self.max_vapour[0]:.1f} {self.max_vapour[1]}")
            for row, p in zip(rows, self.max_pressure):
                row.append("none" if np.isnan(p) else f"{p:.4g}")
        k = "" if self.k is None else f", K {self.k:g}"
        sg = "" if self.sg is None else f", SG {self.sg:g}"
        below = "" if not self.vapour_below_range.any() else (
            f"\n* below {self._lowest:.0f} {self.unit}, outside the correlation's range: take that cut at a higher "
            "pressure")
        return f"<Plan: profile {self.profile}{k}{sg}>\n" + _table(header, rows) + below


def _numbers(values, name):
    if values is None or isinstance(values, str):
        return values
    try:
        return [float(v) for v in np.atleast_1d(np.asarray(values, dtype=np.float64))]
    except (TypeError, ValueError):
        raise TypeError(f"{name}: give numbers, or a text as aet takes it (\"200,300,700F\")") from None


def plan(cuts=None, pressures=None, max_vapour=None, *, temp_unit="C", pressure_unit="torr", profile="astm", k=None,
         sg=None, api=None, to=None):
    """The vapour temperature at which to take each cut at each pressure stage.

    The same computation as ``aet plan``.

    Parameters
    ----------
    cuts : sequence of float or str, optional
        The cut points (AETs) in ``temp_unit``, or a text as ``aet plan
        --cuts`` takes it, each value with an optional unit
        (``"200,300,700F"``). By default a crude assay's: 65, 100, 150, 175,
        200, 250, 300, 343, 370, 400, 450, 500, 538 and 565 °C.
    pressures : sequence of float or str, optional
        The pressure stages in ``pressure_unit``, or a text as ``aet plan
        --pressures`` takes it (``"100,10kPa"``). By default 760, 100, 10,
        2, 0.5 and 0.1 mmHg.
    max_vapour : float or str, optional
        The highest vapour temperature the still may reach, in
        ``temp_unit`` or a text with its unit (``"572F"``): adds each cut's
        highest pressure at which its vapour stays at or below it.
    temp_unit, pressure_unit, profile, k, sg, api, to
        As for ``to_aet``; ``to`` is the unit of the plan's temperatures.

    Returns
    -------
    Plan

    Examples
    --------
    >>> import tevarin
    >>> tevarin.plan(cuts=[200, 370, 565], pressures=[10, 2, 0.1], max_vapour=300)
    <Plan: profile astm>
    AET °C  10 Torr  2 Torr  0.1 Torr  max P [Torr] at 300.0 °C
     200.0     77.3    49.2       7.9                       760
     370.0    218.0   181.8     127.7                     148.6
     565.0    390.6   347.1     280.7                    0.2592
    >>> tevarin.plan(cuts="700F", pressures="10kPa,1kPa", temp_unit="F").vapour.round(1)
    array([[530.6, 413.5]])
    """
    result = _tevarin.plan(_numbers(cuts, "cuts"), _numbers(pressures, "pressures"), max_vapour, temp_unit,
                           pressure_unit, _method(profile, k, sg, api), to)
    return Plan(result)


class Reduction:
    """A run's log reduced by ``reduce``: its AETs and its true-boiling-point curve.

    Attributes
    ----------
    aet : numpy.ndarray
        The AET of every reading, in its order, in ``unit``, as the AET
        column of ``aet reduce -o`` holds it at full precision. A reading
        whose AET falls below an earlier one keeps its own here.
    yields : numpy.ndarray
        The cumulative distillate of every reading, in % of the charge.
    points : list of (float, float or None)
        The curve every 5 % of yield, and at the yields asked for: (yield %,
        AET); None for a yield asked for that the run did not reach, or that
        lies below its first reading. The curve takes the running maximum of
        the AETs and is linear in yield between readings.
    cuts : list of (float, float or None, float or None)
        For each cut point, from the lowest up: (AET as given, yield % at it,
        fraction % from the cut before); None for a cut the run did not
        reach.
    cuts_below_first_reading : list of bool
        For each cut, whether it lies below the first reading, which gives it
        its yield.
    warnings : list of str
        The readings whose AET falls below an earlier one, as ``aet reduce``
        warns of them.
    columns : dict
        The header of the column read for each of "temperature", "pressure"
        and "yield".
    file, readings, unit, basis, profile, k, sg, final_yield, highest_aet, falling_readings
        As ``aet reduce --json`` gives them: ``basis`` is "mass", "volume"
        or None, ``sg`` the specific gravity that ``sg`` or ``api`` gave,
        ``final_yield`` and ``highest_aet`` those of the last reading.
    """

    __slots__ = ("file", "readings", "unit", "basis", "profile", "k", "sg", "final_yield", "highest_aet",
                 "falling_readings", "columns", "points", "cuts", "cuts_below_first_reading", "aet", "yields",
                 "warnings")

    def __init__(self, result):
        for name in self.__slots__:
            setattr(self, name, result[name])

    def to_json(self):
        """The summary as ``aet reduce --json`` gives it: a dict of the same keys and values."""
        return {
            "file": self.file,
            "readings": self.readings,
            "unit": self.unit,
            "basis": self.basis,
            "profile": self.profile,
            "k": self.k,
            "sg": self.sg,
            "final_yield": self.final_yield,
            "highest_aet": self.highest_aet,
            "falling_readings": self.falling_readings,
            "columns": dict(self.columns),
            "points": [{"yield": y, "aet": a} for y, a in self.points],
            "cuts": [{"aet": a, "yield": y, "fraction": f, "below_first_reading": below}
                     for (a, y, f), below in zip(self.cuts, self.cuts_below_first_reading)],
        }

    def __repr__(self):
        reached = "" if self.final_yield is None else (
            f", {self.final_yield:.1f} %{'' if self.basis is None else ' by ' + self.basis} distilled,"
            f" AET up to {self.highest_aet:.1f} {self.unit}")
        falling = f", {self.falling_readings} falling" if self.falling_readings else ""
        return f"<Reduction of {self.file}: {self.readings} readings{reached} (profile {self.profile}){falling}>"


def _yields(points):
    yields = [float(y) for y in np.atleast_1d(np.asarray(points, dtype=np.float64))]
    if not all(0 <= y <= 100 for y in yields):
        raise ValueError(f"points={points!r}: give yields from 0 to 100 (%)")
    return yields


def reduce(path, *, cuts=None, temp_unit="C", pressure_unit="torr", profile="astm", k=None, sg=None, api=None,
           temp_col=None, pressure_col=None, yield_col=None, charge=None, delimiter=None, decimal_comma=False, to=None,
           points=(), output=None, digits=1):
    """The true-boiling-point curve of a distillation run from its log.

    The same reading and reduction as ``aet reduce``, with its options as
    keywords. The log is a CSV file with a header row and one reading a row:
    vapour temperature, pressure and cumulative distillate. Its columns are
    found by their headers ("temp", "press", and "yield", "distill",
    "recover" or "cum", any case) unless named; units come from the headers
    in brackets or parentheses ("Temperature [°F]"), else from the keywords.

    Parameters
    ----------
    path : str, bytes or os.PathLike
        The log. A name that is not UTF-8 (as ``os.listdir`` gives it) comes
        back as it was given in ``file``, the warnings and the errors.
    cuts : sequence of float or str, optional
        Cut points (AETs) in the unit of the AETs (``to``, else the log's),
        or a text as ``aet reduce --cuts`` takes it. By default a crude
        assay's, 65 to 565 °C.
    temp_unit, pressure_unit : str
        The units of columns whose headers name none.
    profile, k, sg, api
        As for ``to_aet``.
    temp_col, pressure_col, yield_col : str or int, optional
        A column by its header or its number from 1.
    charge : str, optional
        The charge with its unit ("500g", "1.5kg", "750mL", "1L"): the
        distillate column then holds amounts of it.
    delimiter : {",", ";", "\\t"}, optional
        What separates the fields; by default found from the header line.
    decimal_comma : bool, default False
        Numbers have a decimal comma (as a file separated by ";" has anyway).
    to : str, optional
        Unit of the AETs; by default that of the log's temperatures.
    points : sequence of float, optional
        Yields (%) to give the AET at, besides every 5 %; one the run did
        not reach is in ``points`` with None.
    output : str, bytes or os.PathLike, optional
        Also write the log with an AET column to this file, replaced whole
        (as ``aet reduce -o``), with ``digits`` decimals.
    digits : int, default 1

    Returns
    -------
    Reduction

    Raises
    ------
    OSError
        The log cannot be read.
    ValueError
        A bad reading, header or option, with the file, line and column.

    Examples
    --------
    >>> import tevarin
    >>> r = tevarin.reduce("docs/examples/crude-run-us.csv", charge="500g", to="C")
    >>> r.columns["yield"], r.basis
    ('Cumulative distillate (g)', 'mass')
    >>> r.points[:2]  # (yield %, AET) every 5 %
    [(5.0, 88.1...), (10.0, 128.2...)]
    >>> len(r.aet), r.aet[:3].round(1)  # one AET a reading
    (313, array([36.1, 38.7, 41.7]))
    >>> print(r.warnings[0])
    docs/examples/crude-run-us.csv: line 91: AET 202.0 °C falls below the 204.2 °C reached before; the curve keeps the running maximum
    """
    column = [("" if c is None else str(c)) for c in (temp_col, pressure_col, yield_col)]
    if not isinstance(digits, int) or not 0 <= digits <= 17:
        raise ValueError(f"digits={digits!r}: give a whole number from 0 to 17")
    # A file's name goes as bytes, which any name is (a str one from os.listdir may not be UTF-8).
    result = _tevarin.reduce(os.fsencode(path), _numbers(cuts, "cuts"), temp_unit, pressure_unit,
                             _method(profile, k, sg, api), *column, charge, delimiter, bool(decimal_comma), to,
                             None if output is None else os.fsencode(output), digits, _yields(points))
    return Reduction(result)


def watson_k(tb, sg=None, *, api=None, temp_unit="C"):
    """The Watson characterization factor K from boiling point and gravity.

    K = (Tb in °R)^(1/3) / SG (Watson, Nelson and Murphy, 1935), with
    SG = 141.5 / (API + 131.5): about 10 for aromatic and naphthenic fractions,
    12 to 13 for paraffinic ones. The same computation as ``aet k``. For the K
    correction of a conversion, give ``sg`` or ``api`` to ``to_aet`` and the
    others instead: K then follows from each fraction's own AET.

    Parameters
    ----------
    tb : float or array_like or pandas.Series
        The boiling point, in ``temp_unit`` (0 to 800 °C).
    sg : float or array_like or pandas.Series, optional
        The specific gravity at 60/60 °F, 0.611 to 1.165.
    api : float or array_like or pandas.Series, optional
        Or the API gravity, -10 to 100.
    temp_unit : str, default "C"

    Returns
    -------
    float, numpy.ndarray or pandas.Series
        As for ``to_aet``: broadcast, one K each.

    Examples
    --------
    >>> import tevarin
    >>> round(tevarin.watson_k(400, 0.85), 3)
    12.542
    >>> tevarin.watson_k([300, 400, 500], api=35, temp_unit="C").round(2)
    array([11.89, 12.54, 13.14])
    """
    if (sg is None) == (api is None):
        raise ValueError("sg and api exclude each other: give the density one way" if sg is not None else
                         "give sg or api: the fraction's specific or API gravity")
    gravity = api if sg is None else sg
    return _elementwise(lambda t, g: _tevarin.watson_k(t, g, sg is None, temp_unit), tb, gravity,
                        ("tb", "api" if sg is None else "sg"))


class Curve:
    """A distillation curve converted by ``curve``.

    Attributes
    ----------
    percent : numpy.ndarray
        The percentages distilled of the points, as given.
    given : numpy.ndarray
        The temperatures given, in ``unit``.
    temperature : numpy.ndarray
        The converted curve's temperatures at the same percentages, in
        ``unit``.
    frm, to, method, unit
        The curves converted from and to, the published method, the unit.
    pressure, profile, k, sg
        For a D1160 curve: the pressure its points were observed at (None:
        they are AETs), and how the correlation took them to 10 mmHg.
    """

    __slots__ = ("frm", "to", "method", "unit", "pressure", "profile", "k", "sg", "percent", "given", "temperature")

    def __init__(self, result, percent, given):
        self.frm, self.to, self.method, self.unit = result["from"], result["to"], result["method"], result["unit"]
        pressure = result.get("pressure")
        self.pressure = None if pressure is None else (pressure["value"], pressure["unit"])
        self.profile, self.k, self.sg = result.get("profile"), result.get("k"), result.get("sg")
        self.percent, self.given, self.temperature = percent, given, result["temperatures"]

    def to_json(self):
        """The curve as ``aet curve --json`` gives it: a dict of the same keys and values."""
        out = {"from": self.frm, "to": self.to, "method": self.method, "unit": self.unit}
        if self.frm == "d1160":
            out["pressure"] = None if self.pressure is None else {"value": self.pressure[0], "unit": self.pressure[1]}
            out.update(profile=self.profile, k=self.k, sg=self.sg)
        out["points"] = [{"percent": float(p), "temperature": float(t)} for p, t in zip(self.percent, self.temperature)]
        return out

    def _heading(self, kind):
        name = kind.upper()
        if self.frm == "d1160":
            name += " AET" if self.pressure is None else f" at {self.pressure[0]:.6g} {self.pressure[1]}"
        return f"{name} {self.unit}"

    def __repr__(self):
        # The table as aet curve prints it.
        rows = [[f"{p:g}", f"{g:.1f}", f"{t:.1f}"] for p, g, t in zip(self.percent, self.given, self.temperature)]
        return f"<Curve: {self.frm} to {self.to}, {self.method}>\n" + _table(
            ["Percent", self._heading(self.frm), self._heading(self.to)], rows)


def _points(points):
    if _is_series(points):
        pairs = zip(points.index, _series_values(points))
    elif isinstance(points, dict):
        pairs = points.items()
    else:
        pairs = points
    try:
        array = np.array([(float(p), float(t)) for p, t in pairs], dtype=np.float64).reshape(-1, 2)
    except (TypeError, ValueError):
        raise TypeError("points: give (percent, temperature) pairs, a dict of them, or a Series of temperatures "
                        "by percent") from None
    return array[:, 0].copy(), array[:, 1].copy()


def curve(points, frm, to, method=None, *, temp_unit="C", pressure=None, pressure_unit="torr", profile=None, k=None,
          sg=None, api=None):
    """A distillation curve converted from one laboratory method to another.

    The same computation as ``aet curve``, by the published correlations,
    each only over the percentages and temperatures it was published for:
    ASTM D86 (atmospheric, % by volume) to the true boiling point (TBP) curve
    and back, the simulated distillation D2887 (% by mass) to TBP and to D86,
    and the vacuum D1160 to TBP. Anything else is refused, never
    extrapolated.

    Parameters
    ----------
    points : dict, sequence of (float, float), (N, 2) array or pandas.Series
        The curve: percentage distilled and temperature, by rising
        percentage; a Series has the percentages as its index.
    frm, to : {"d86", "d2887", "d1160", "tbp"}
        The curve given, the curve wanted.
    method : {"riazi-daubert", "api", "riazi"}, optional
        The correlation; by default riazi-daubert for D86 and TBP, else api.
    temp_unit : str, default "C"
        The unit of the temperatures given, and so of the results.
    pressure : float, optional
        D1160 only: the points are observed at this pressure (in
        ``pressure_unit``), and so are the results; by default they are
        AETs, as D1160 reports them.
    profile, k, sg, api
        D1160 only: how the correlation takes the points to 10 mmHg, where
        the procedure works, and back (profile "astm" by default).

    Returns
    -------
    Curve

    Raises
    ------
    ValueError
        A point the method does not take, in aet's words; an unknown curve
        or method.

    Warns
    -----
    RuntimeWarning
        Where the converted curve fails to rise: the method, as published,
        does not fit the curve given there.

    Examples
    --------
    >>> import tevarin
    >>> tevarin.curve({0: 40, 10: 62, 30: 85, 50: 110, 70: 140, 90: 180, 95: 195}, "d86", "tbp")
    <Curve: d86 to tbp, riazi-daubert>
    Percent  D86 °C  TBP °C
          0    40.0    17.4
         10    62.0    41.5
         30    85.0    77.1
         50   110.0   110.3
         70   140.0   144.5
         90   180.0   189.8
         95   195.0   203.0
    >>> tevarin.curve([(10, 151.7), (30, 162.2), (50, 168.9)], "d2887", "d86", "riazi").temperature.round(1)
    array([162.9, 163.1, 166.3])
    """
    percent, given = _points(points)
    correlation = None if all(v is None for v in (profile, k, sg, api)) else _method(profile or "astm", k, sg, api)
    result = _tevarin.curve(percent, given, frm, to, method, temp_unit, _number(pressure), pressure_unit, correlation)
    return Curve(result, percent, given)
