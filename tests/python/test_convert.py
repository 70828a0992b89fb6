"""to_aet and from_aet against aet to-aet and from-aet --json: the same
numbers to the last bit, for every profile, unit and K; and the arrays'
rules (broadcasting, types, errors, pandas)."""

import itertools

import numpy as np
import pytest

import tevarin

# direction, value, pressure, temp_unit, pressure_unit, profile, k, to
CASES = [
    ("to-aet", 150, 10, "C", "torr", "window", None, None),
    ("to-aet", 150, 10, "C", "torr", "astm", None, None),
    ("to-aet", 150, 10, "C", "torr", "api", None, None),
    ("to-aet", 302, 1.333, "F", "kPa", "window", None, None),
    ("to-aet", 302, 1.333, "F", "kPa", "astm", None, "C"),
    ("to-aet", 423.15, 1333, "K", "Pa", "api", None, None),
    ("to-aet", 761.67, 13.33, "R", "mbar", "astm", None, "K"),
    ("to-aet", 150, 13.33, "C", "hPa", "window", None, "R"),
    ("to-aet", 150, 0.01333, "C", "bar", "astm", None, "F"),
    ("to-aet", 150, 0.1934, "C", "psia", "api", None, None),
    ("to-aet", 150, 0.3937, "C", "inHg", "window", None, None),
    ("to-aet", 150, 0.01316, "C", "atm", "astm", None, None),
    ("to-aet", 150, 7600, "C", "mTorr", "api", None, None),
    ("to-aet", 150, 7600, "C", "micron", "window", None, None),
    ("to-aet", 150, 10, "C", "mmHg", "astm", 12.5, None),
    ("to-aet", 250, 0.5, "C", "torr", "window", 10, "F"),
    ("to-aet", 250, 0.5, "C", "torr", "api", 13, None),
    ("to-aet", 90, 1, "C", "torr", "astm", 11.8, None),  # below 200 °F: no correction
    ("to-aet", 120, 2, "C", "torr", "window", None, None),  # the window's low branch includes 2 Torr
    ("to-aet", 120, 2, "C", "mmHg", "astm", None, None),  # the published one starts above
    ("to-aet", 120, 1.9999, "C", "mmHg", "astm", None, None),
    ("to-aet", 400, 800, "C", "torr", "astm", None, None),  # above 760: the high branch
    ("to-aet", 400, 5, "C", "atm", "window", 16, None),
    ("to-aet", 0, 0.001, "C", "torr", "astm", None, None),  # both lower limits
    ("to-aet", 800, 3800, "C", "torr", "api", 8, None),  # both upper limits
    ("from-aet", 400, 2, "C", "mmHg", "astm", None, None),
    ("from-aet", 289.1, 10, "C", "torr", "window", None, None),
    ("from-aet", 752, 5, "F", "mbar", "api", None, "C"),
    ("from-aet", 538, 0.1, "C", "torr", "astm", 12.5, "F"),
    ("from-aet", 811.15, 1, "K", "kPa", "window", 11, None),
    ("from-aet", 1000, 0.05, "R", "psia", "astm", None, "K"),
    ("from-aet", 565, 1500, "C", "torr", "api", None, None),
]


def aet_value(aet, direction, value, pressure, temp_unit, pressure_unit, profile, k, to):
    args = [direction, value, pressure, "--json", "--temp-unit", temp_unit, "--pressure-unit", pressure_unit,
            "--profile", profile]
    args += ["--k", k] if k is not None else []
    args += ["--to", to] if to is not None else []
    return aet.json(*args)["value"]


def conversion(direction):
    return tevarin.to_aet if direction == "to-aet" else tevarin.from_aet


@pytest.mark.parametrize("direction, value, pressure, temp_unit, pressure_unit, profile, k, to", CASES)
def test_scalars_equal_aet(aet, direction, value, pressure, temp_unit, pressure_unit, profile, k, to):
    got = conversion(direction)(value, pressure, temp_unit=temp_unit, pressure_unit=pressure_unit, profile=profile,
                                k=k, to=to)
    assert type(got) is float
    assert got == aet_value(aet, direction, value, pressure, temp_unit, pressure_unit, profile, k, to)


@pytest.mark.parametrize("direction, value, pressure, profile, gravity", [
    ("to-aet", 250, 0.5, "astm", {"sg": 0.85}),
    ("to-aet", 150, 10, "window", {"sg": 0.611}),
    ("to-aet", 320, 0.1, "api", {"sg": 1.165}),
    ("to-aet", 250, 2, "astm", {"api": 35}),
    ("to-aet", 90, 1, "astm", {"api": -10}),
    ("from-aet", 538, 0.1, "astm", {"sg": 0.92}),
    ("from-aet", 450, 5, "window", {"api": 100}),
])
def test_the_k_of_a_gravity_equals_aets(aet, direction, value, pressure, profile, gravity):
    (name, number), = gravity.items()
    got = conversion(direction)(value, pressure, profile=profile, **gravity)
    want = aet.json(direction, value, pressure, "--json", "--profile", profile, f"--{name}", number)
    assert got == want["value"]
    array = conversion(direction)(np.full(3, value), pressure, profile=profile, **gravity)
    np.testing.assert_array_equal(array, [want["value"]] * 3)


def in_range_pairs(temp_unit, pressure_unit, n, seed):
    """n temperatures and pressures inside aet's ranges, in the given units: half of
    them at one pressure (one correlation factor for a long run), half each at its own."""
    rng = np.random.default_rng(seed)
    celsius = rng.uniform(0, 800, n)
    kelvin = celsius + 273.15
    temperature = {"C": celsius, "F": celsius * 1.8 + 32, "K": kelvin, "R": kelvin * 1.8}[temp_unit]
    pascal = np.exp(rng.uniform(np.log(0.2), np.log(5e5), n))
    pascal[: n // 2] = 1333.2
    per_pascal = {"torr": 760 / 101325, "kPa": 1e-3, "psia": 1 / 6894.757293168}[pressure_unit]
    # Kept off the limits, where a unit's rounding could cross them.
    return np.clip(temperature, 1, None), pascal * per_pascal


@pytest.mark.parametrize("direction, temp_unit, pressure_unit, profile, method, to", [
    ("to-aet", "C", "torr", "astm", {}, None),
    ("to-aet", "F", "kPa", "window", {}, "C"),
    ("to-aet", "K", "psia", "api", {"k": 12.5}, "F"),
    ("to-aet", "C", "kPa", "astm", {"sg": 0.87}, None),
    ("from-aet", "C", "torr", "window", {}, None),
    ("from-aet", "R", "kPa", "astm", {"k": 11}, "K"),
    ("from-aet", "F", "torr", "api", {"api": 28}, None),
])
def test_long_arrays_equal_aet_line_by_line(aet, direction, temp_unit, pressure_unit, profile, method, to):
    # Long enough for both threads and the vector loops.
    temperature, pressure = in_range_pairs(temp_unit, pressure_unit, 150_000, seed=len(temp_unit + pressure_unit))
    got = conversion(direction)(temperature, pressure, temp_unit=temp_unit, pressure_unit=pressure_unit,
                                profile=profile, to=to, **method)
    shortest = np.format_float_positional  # aet reads no exponents
    lines = "".join(f"{shortest(t)} {shortest(p)}\n" for t, p in zip(temperature, pressure))
    args = [direction, "--json", "--temp-unit", temp_unit, "--pressure-unit", pressure_unit, "--profile", profile]
    args += [arg for name, value in method.items() for arg in (f"--{name}", value)]
    args += ["--to", to] if to is not None else []
    want = np.array([float(line.split('"value":')[1].split(",")[0]) for line in aet(*args, input=lines).splitlines()])
    np.testing.assert_array_equal(got, want)


def scalar_results(function, temperature, pressure, **keywords):
    pairs = np.broadcast(np.asarray(temperature, dtype=np.float64), np.asarray(pressure, dtype=np.float64))
    return np.array([function(float(t), float(p), **keywords) for t, p in pairs]).reshape(pairs.shape)


@pytest.mark.parametrize("temperature, pressure", [
    (np.array([150.0, 200, 250]), 10.0),
    (150.0, np.array([10.0, 1, 0.1])),
    (np.array([150, 200, 250]), np.array([[10], [2]])),  # (3,) with (2, 1): (2, 3)
    (np.array([150, 200], dtype=np.float32), np.array([10, 1], dtype=np.int64)),
    (np.array([150, 200], dtype=np.int16), np.uint8(2)),
    ([150, 200.5], (10, 10, 1)[:2]),
    (np.arange(100.0, 340.0, 10.0)[::-2], np.linspace(0.5, 50, 12)),  # negative strides
    (np.asfortranarray(np.arange(100.0, 400.0, 12.5).reshape(4, 6)), np.array([[1.0], [2], [10], [760]])),
    (np.arange(100.0, 400.0, 12.5).reshape(4, 6).T[1:, ::2], 5),  # strided, not contiguous
    (np.array(150), np.array([10, 1, 0.1])),  # 0-d ints broadcast
    (np.array([[[150.0]]]), np.array([1.0, 10, 100])),
])
def test_broadcasting_and_types_as_one_value_at_a_time(temperature, pressure):
    got = tevarin.to_aet(temperature, pressure, profile="api")
    want = scalar_results(tevarin.to_aet, temperature, pressure, profile="api")
    assert isinstance(got, np.ndarray) and got.dtype == np.float64
    assert got.shape == want.shape
    np.testing.assert_array_equal(got, want)


def test_one_value_gives_a_float():
    for temperature, pressure in [(150, 10), (150.0, np.float64(10)), (np.float32(150), 10), (np.array(150), 10),
                                  (np.int64(150), np.array(10.0))]:
        assert type(tevarin.to_aet(temperature, pressure)) is float


def test_empty_arrays_give_empty_results():
    assert tevarin.to_aet(np.empty((0, 3)), 10).shape == (0, 3)
    assert tevarin.from_aet([], [], errors="raise").shape == (0,)


def test_values_that_are_not_numbers_are_refused():
    with pytest.raises(TypeError, match="temperature must hold numbers.*temp_unit="):
        tevarin.to_aet(["150C", "200C"], 10)
    with pytest.raises(TypeError, match="pressure must hold numbers"):
        tevarin.to_aet(150, np.array([1 + 2j]))
    with pytest.raises(TypeError, match="aet must hold numbers"):
        tevarin.from_aet(np.array([400], dtype=object), 2)
    with pytest.raises(ValueError, match="broadcast"):
        tevarin.to_aet([150, 200, 250], [10, 1])


def aet_message(aet, *args):
    """aet's one line on standard error for a refused value, without its name."""
    failed = aet.failure(*args)
    assert failed.returncode == 1
    return failed.stderr.strip().removeprefix("aet: ")


@pytest.mark.parametrize("direction, args, keywords, where, aet_args", [
    ("to-aet", ([150, 900, 1000], 10), {}, "temperature at index 1", (900, 10)),
    ("to-aet", ([150, 200], [10, 0.0001]), {}, "pressure at index 1", (200, 0.0001)),
    ("to-aet", (np.array([[150, 160], [-5, 170]]), 1.0), {"temp_unit": "F"}, "temperature at index (1, 0)",
     (-5, 1, "--temp-unit", "F")),
    ("to-aet", ([300, 300], [1, 6]), {"pressure_unit": "atm"}, "pressure at index 1", (300, "6atm")),
    ("from-aet", ([800, 801], 1), {}, "aet at index 1", (801, 1)),
    ("to-aet", (900, 1e-9), {}, "temperature", (900, 10)),  # the temperature is named first, as aet does
    ("to-aet", (150, 1e-9), {}, "pressure", (150, "0.000000001")),
])
def test_a_value_out_of_range_is_named_with_its_position_in_aets_words(aet, direction, args, keywords, where,
                                                                        aet_args):
    with pytest.raises(ValueError) as raised:
        conversion(direction)(*args, **keywords)
    assert str(raised.value) == where + ": " + aet_message(aet, direction, *aet_args)


def test_nan_and_infinity_are_out_of_range():
    with pytest.raises(ValueError, match=r'temperature at index 2: "nan" °C is out of range'):
        tevarin.to_aet([150, 160, np.nan], 10)
    with pytest.raises(ValueError, match=r'pressure at index 0: "inf" Torr is out of range'):
        tevarin.to_aet(150, [np.inf])


def test_errors_nan_gives_nan_where_a_value_is_refused_and_the_rest_as_before():
    temperature = np.array([[150, 900, 200], [np.nan, 250, -1]])
    pressure = np.array([10, 10, 0.0001])
    got = tevarin.to_aet(temperature, pressure, errors="nan")
    refused = np.array([[False, True, True], [True, False, True]])
    np.testing.assert_array_equal(np.isnan(got), refused)
    np.testing.assert_array_equal(got[~refused], [tevarin.to_aet(150, 10), tevarin.to_aet(250, 10)])
    assert np.isnan(tevarin.to_aet(150, 1e6, errors="nan"))


def test_long_array_stops_at_its_first_refused_value_whichever_thread_finds_it():
    temperature = np.full(1_000_000, 150.0)
    temperature[[700_000, 900_000]] = 900
    with pytest.raises(ValueError, match="^temperature at index 700000: "):
        tevarin.to_aet(temperature, 10)
    temperature[300_000] = -1
    with pytest.raises(ValueError, match="^temperature at index 300000: "):
        tevarin.to_aet(temperature, 10)


@pytest.mark.parametrize("keywords, message", [
    ({"errors": "coerce"}, "errors='coerce': give 'raise' or 'nan'"),
    ({"temp_unit": "X"}, 'unknown temperature unit "X" (known: C, F, K, R)'),
    ({"pressure_unit": "furlong"}, 'unknown pressure unit "furlong" (known: torr, mmHg, kPa, Pa, mbar, hPa, bar, '
                                   'psia, inHg, atm, mTorr, micron)'),
    ({"pressure_unit": "psig"}, '"psig" is a gauge pressure: give the absolute pressure, in psia'),
    ({"to": "°X"}, 'unknown temperature unit "°X"'),
    ({"profile": "ASTM"}, 'unknown profile "ASTM" (known: window, astm, api)'),
    ({"k": 20}, "k=20 is out of range: K goes from 8 to 16"),
    ({"k": float("nan")}, "k=nan is out of range"),
    ({"sg": 1.5}, "sg=1.5 is out of range: the specific gravity goes from 0.611 to 1.165"),
    ({"api": -20}, "api=-20 is out of range: the API gravity goes from -10 to 100"),
    ({"sg": 0.8, "api": 40}, "sg and api exclude each other: give the density one way"),
    ({"k": 12, "sg": 0.8}, "k and sg exclude each other: give K, or the gravity that K follows from"),
    ({"k": 12, "api": 40}, "k and api exclude each other"),
])
def test_bad_keywords(keywords, message):
    with pytest.raises(ValueError) as raised:
        tevarin.to_aet([150], 10, **keywords)
    assert message in str(raised.value)


def test_units_are_named_as_aet_names_them():
    assert tevarin.to_aet(302, 10, temp_unit="°f") == tevarin.to_aet(302, 10, temp_unit="F")
    assert tevarin.to_aet(150, 1, pressure_unit="PSIA") == tevarin.to_aet(150, 1, pressure_unit="psia")
    assert tevarin.TEMPERATURE_UNITS == ("°C", "°F", "K", "°R")
    assert tevarin.PRESSURE_UNITS[-3:] == ("atm", "mTorr", "µmHg")
    assert tevarin.PROFILES == ("window", "astm", "api")


def test_a_series_gives_a_series_with_its_index_and_name():
    pd = pytest.importorskip("pandas")
    temperature = pd.Series([150.0, 200, 250], index=["a", "b", "c"], name="vapour")
    got = tevarin.to_aet(temperature, 10, profile="astm")
    assert isinstance(got, pd.Series)
    assert list(got.index) == ["a", "b", "c"] and got.name == "vapour"
    np.testing.assert_array_equal(got.to_numpy(), tevarin.to_aet(temperature.to_numpy(), 10))


def test_two_series_on_one_index_and_a_dataframes_columns():
    pd = pytest.importorskip("pandas")
    frame = pd.DataFrame({"T": [150, 200, 250], "P": [10.0, 2, 0.5]}, index=pd.RangeIndex(10, 13))
    frame["AET"] = tevarin.to_aet(frame["T"], frame["P"])
    np.testing.assert_array_equal(frame["AET"].to_numpy(), tevarin.to_aet([150, 200, 250], [10.0, 2, 0.5]))
    with pytest.raises(ValueError, match="different indexes"):
        tevarin.to_aet(frame["T"], frame["P"].reset_index(drop=True))


def test_a_series_error_names_the_position_and_the_label():
    pd = pytest.importorskip("pandas")
    temperature = pd.Series([150.0, 950], index=pd.to_datetime(["2026-01-01 10:00", "2026-01-01 10:05"]))
    with pytest.raises(ValueError, match=r"^temperature at position 1 \(index Timestamp\('2026-01-01 10:05:00'\)\): "
                                         r"950 °C is out of range"):
        tevarin.to_aet(temperature, 10)


def test_missing_values_of_a_nullable_series():
    pd = pytest.importorskip("pandas")
    temperature = pd.Series([150, None, 200], dtype="Float64")
    got = tevarin.to_aet(temperature, 10, errors="nan")
    assert np.isnan(got.iloc[1]) and got.iloc[2] == tevarin.to_aet(200, 10)
    with pytest.raises(ValueError, match="position 1"):
        tevarin.to_aet(temperature, 10)
