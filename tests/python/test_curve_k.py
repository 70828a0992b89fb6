"""watson_k and curve against aet k --json and aet curve --json, and their
refusals in aet's words."""

import numpy as np
import pytest

import tevarin


@pytest.mark.parametrize("tb, gravity, temp_unit", [
    (400, {"sg": 0.85}, "C"),
    (752, {"api": 35}, "F"),
    (0, {"sg": 0.611}, "C"),
    (1073, {"sg": 1.165}, "K"),
    (1500, {"api": -10}, "R"),
])
def test_watson_k_equals_aet_k(aet, tb, gravity, temp_unit):
    (name, value), = gravity.items()
    want = aet.json("k", "--tb", tb, f"--{name}", value, "--temp-unit", temp_unit, "--json")["k"]
    assert tevarin.watson_k(tb, temp_unit=temp_unit, **gravity) == want
    np.testing.assert_array_equal(tevarin.watson_k([tb, tb], temp_unit=temp_unit, **gravity), [want, want])


def test_watson_k_broadcasts_and_takes_series():
    pd = pytest.importorskip("pandas")
    got = tevarin.watson_k(np.array([[300], [400]]), np.array([0.8, 0.9]))
    assert got.shape == (2, 2) and got[1, 0] == tevarin.watson_k(400, 0.8)
    series = pd.Series([300.0, 400.0], index=["a", "b"])
    assert list(tevarin.watson_k(series, 0.85).index) == ["a", "b"]


@pytest.mark.parametrize("args, keywords, message", [
    ((400,), {}, "give sg or api: the fraction's specific or API gravity"),
    ((400, 0.85), {"api": 35}, "sg and api exclude each other: give the density one way"),
    (([400, 900], 0.85), {}, "tb at index 1: 900 °C is out of range: temperatures go from 0 to 800 °C"),
    ((400, [0.85, 1.5]), {}, "sg at index 1: 1.5 is out of range: the specific gravity goes from 0.611 to 1.165"),
    ((400,), {"api": 120}, "api: 120 is out of range: the API gravity goes from -10 to 100"),
])
def test_watson_k_refusals(args, keywords, message):
    with pytest.raises(ValueError) as raised:
        tevarin.watson_k(*args, **keywords)
    assert str(raised.value) == message


D86 = [(0, 40), (10, 62), (30, 85), (50, 110), (70, 140), (90, 180), (95, 195)]


@pytest.mark.parametrize("points, frm, to, method, keywords, args", [
    (D86, "d86", "tbp", None, {}, []),
    (D86[:6] + [(100, 210)], "d86", "tbp", "api", {}, ["--method", "api"]),
    ([(0, 17.4), (10, 41.5), (50, 110.3), (90, 189.8)], "tbp", "d86", None, {}, []),
    ([(5, 140), (10, 151.7), (30, 162.2), (50, 168.9), (70, 173.3), (90, 181.7), (95, 185), (100, 200)], "d2887",
     "tbp", None, {}, []),
    ([(10, 151.7), (30, 162.2), (50, 168.9)], "d2887", "d86", "riazi", {}, ["--method", "riazi"]),
    ([(10, 350), (30, 420), (50, 470), (70, 510)], "d1160", "tbp", None, {"profile": "astm"}, ["--profile", "astm"]),
    ([(10, 200), (30, 240), (50, 270)], "d1160", "tbp", None,
     {"pressure": 1, "pressure_unit": "mmHg", "profile": "window", "sg": 0.9},
     ["--pressure", "1", "--pressure-unit", "mmHg", "--profile", "window", "--sg", "0.9"]),
    ([(10, 500), (30, 600), (50, 700)], "d86", "tbp", None, {"temp_unit": "F"}, ["--temp-unit", "F"]),
])
def test_curve_equals_aet_curve(aet, points, frm, to, method, keywords, args):
    result = tevarin.curve(points, frm, to, method, **keywords)
    given = [f"{p}:{t}" for p, t in points]
    want = aet.json("curve", "--from", frm, "--to", to, "--json", *args, *given)
    assert result.to_json() == want
    np.testing.assert_array_equal(result.given, [t for _, t in points])
    table = aet("curve", "--from", frm, "--to", to, *args, *given)
    assert repr(result).split("\n", 1)[1] == table.rstrip("\n")


def test_curve_warns_where_the_result_falls():
    # Riazi (2005), Example 3.4: his narrow simulated distillation through
    # his Eq. 3.18 gives a D86 that falls from 50 to 70 %.
    points = [(10, 151.7), (30, 162.2), (50, 168.9), (70, 173.3), (90, 181.7)]
    with pytest.warns(RuntimeWarning) as caught:
        result = tevarin.curve(points, "d2887", "d86", "riazi")
    assert [str(w.message) for w in caught] == [
        "D86 70 %: 165.4 °C is not above 166.3 °C at 50 %: riazi does not fit this curve there"]
    assert len(result.temperature) == 5


def test_curve_takes_a_dict_an_array_and_a_series():
    pd = pytest.importorskip("pandas")
    want = tevarin.curve(D86, "d86", "tbp").temperature
    for points in (dict(D86), np.array(D86), pd.Series(dict(D86))):
        np.testing.assert_array_equal(tevarin.curve(points, "d86", "tbp").temperature, want)


@pytest.mark.parametrize("points, frm, to, method, args", [
    ([(0, 40), (10, 62), (20, 70)], "d86", "tbp", None, []),
    ([(10, 62), (10, 70)], "d86", "tbp", None, []),
    ([(0, 40), (10, 30)], "d86", "tbp", None, []),
    ([(0, 40), (10, 450)], "d86", "tbp", None, []),
    ([(10, 300), (30, 380), (50, 430)], "d1160", "tbp", None, ["--pressure", "1"]),
])
def test_curve_refuses_what_aet_curve_refuses(aet, points, frm, to, method, args):
    keywords = {"pressure": 1} if args else {}
    with pytest.raises(ValueError) as raised:
        tevarin.curve(points, frm, to, method, **keywords)
    failed = aet.failure("curve", "--from", frm, "--to", to, *args, *[f"{p}:{t}" for p, t in points])
    assert failed.returncode == 1
    assert "aet: " + str(raised.value) == failed.stderr.strip()


@pytest.mark.parametrize("call, message", [
    (lambda: tevarin.curve(D86, "d87", "tbp"), 'frm="d87" is no curve (known: d86, d2887, d1160, tbp)'),
    (lambda: tevarin.curve(D86, "tbp", "d2887"), "no conversion from TBP to D2887"),
    (lambda: tevarin.curve(D86, "d86", "tbp", "riazi"), 'D86 to TBP has no method "riazi" (it has riazi-daubert '
                                                        "and api)"),
    (lambda: tevarin.curve(D86, "d86", "tbp", pressure=1), 'are for frm="d1160" only'),
    (lambda: tevarin.curve(D86, "d86", "tbp", k=12), 'are for frm="d1160" only'),
    (lambda: tevarin.curve([(0, 900)], "d86", "tbp"), "points at index 0: 900 °C is out of range"),
    (lambda: tevarin.curve([], "d86", "tbp"), "points: give the curve's points"),
])
def test_curve_keywords(call, message):
    with pytest.raises(ValueError) as raised:
        call()
    assert message in str(raised.value)
    with pytest.raises(TypeError, match="points: give"):
        tevarin.curve(["a"], "d86", "tbp")
