"""plan and reduce against aet plan --json and aet reduce --json, on the
example logs and on the command-line tests' own."""

import csv
import os
import pathlib
import re

import numpy as np
import pytest

import tevarin
from conftest import CLI_DATA, EXAMPLES


@pytest.mark.parametrize("keywords, args", [
    ({}, []),
    ({"cuts": [200, 300, 370, 400, 565], "pressures": [100, 10, 2, 1, 0.1], "max_vapour": 300},
     ["--cuts", "200,300,370,400,565", "--pressures", "100,10,2,1,0.1", "--max-vapour", "300"]),
    ({"cuts": "700F, 750F", "pressures": "10kPa,1kPa", "temp_unit": "F", "to": "K", "profile": "api", "k": 11.5},
     ["--cuts", "700F, 750F", "--pressures", "10kPa,1kPa", "--temp-unit", "F", "--to", "K", "--profile", "api",
      "--k", "11.5"]),
    ({"cuts": (565,), "pressures": np.array([5, 1]), "pressure_unit": "mbar", "max_vapour": "572F",
      "profile": "window"},
     ["--cuts", "565", "--pressures", "5,1", "--pressure-unit", "mbar", "--max-vapour", "572F"]),
    ({"cuts": [600], "max_vapour": 40}, ["--cuts", "600", "--max-vapour", "40"]),  # none low enough
    ({"cuts": [370, 538], "sg": 0.9, "max_vapour": 320}, ["--cuts", "370,538", "--sg", "0.9", "--max-vapour", "320"]),
])
def test_plan_equals_aet_plan(aet, keywords, args):
    keywords.setdefault("profile", "astm")
    if "--profile" not in args:
        args += ["--profile", keywords["profile"]]
    plan = tevarin.plan(**keywords)
    want = aet.json("plan", "--json", *args)
    assert plan.to_json() == want
    np.testing.assert_array_equal(plan.vapour, [cut["vapour"] for cut in want["cuts"]])
    np.testing.assert_array_equal(plan.aet, [cut["aet"] for cut in want["cuts"]])
    if plan.max_pressure is not None:
        np.testing.assert_array_equal(plan.max_pressure,
                                      [np.nan if c["max_pressure"] is None else c["max_pressure"] for c in want["cuts"]])


def test_plan_shows_aets_table(aet):
    shown = repr(tevarin.plan(cuts=[200, 565], pressures=[10, 0.1], max_vapour=300, k=12))
    table = aet("plan", "--cuts", "200,565", "--pressures", "10,0.1", "--max-vapour", "300", "--k", "12",
                "--profile", "astm")
    assert shown == "<Plan: profile astm, K 12>\n" + table.rstrip("\n")


@pytest.mark.parametrize("keywords, message", [
    ({"cuts": [200, 900]}, "900 °C is out of range: temperatures go from 0 to 800 °C"),
    ({"cuts": "200,abc"}, '"abc" is not a number'),
    ({"cuts": ["a"]}, None),
    ({"pressures": []}, "pressures: give at least one"),
    ({"pressures": "10, 2 furlong"}, '"furlong" in "2 furlong" is not a pressure unit'),
    ({"max_vapour": 900}, "900 °C is out of range"),
    ({"cuts": [float("nan")]}, '"nan" °C is out of range: temperatures go from 0 to 800 °C'),
    ({"pressures": [float("inf")]}, '"inf" Torr is out of range: pressures go from 0.001 to 3800 Torr'),
    ({"max_vapour": float("nan")}, '"nan" °C is out of range: temperatures go from 0 to 800 °C'),
])
def test_plan_refuses_what_aet_plan_refuses(keywords, message):
    with pytest.raises((ValueError, TypeError)) as raised:
        tevarin.plan(**keywords)
    if message:
        assert message in str(raised.value)


LOGS = [
    (EXAMPLES / "crude-run.csv", {}, []),
    (EXAMPLES / "crude-run.csv", {"profile": "window", "to": "F", "cuts": "400F,700F,1050F"},
     ["--profile", "window", "--to", "F", "--cuts", "400F,700F,1050F"]),
    (EXAMPLES / "crude-run-us.csv", {"charge": "500g"}, ["--charge", "500g"]),
    (EXAMPLES / "crude-run-us.csv", {"charge": "0.5kg", "k": 12, "to": "C", "cuts": [100, 300, 500]},
     ["--charge", "0.5kg", "--k", "12", "--to", "C", "--cuts", "100,300,500"]),
    (CLI_DATA / "handworked.csv", {"temp_col": 1, "pressure_col": "Pressure", "yield_col": "yield [%]",
                                   "profile": "api"},
     ["--temp-col", "1", "--pressure-col", "Pressure", "--yield-col", "yield [%]", "--profile", "api"]),
    (CLI_DATA / "units.csv", {"temp_unit": "K", "to": "R"}, ["--temp-unit", "K", "--to", "R"]),
    (EXAMPLES / "crude-run.csv", {"api": 30, "profile": "window"}, ["--api", "30", "--profile", "window"]),
    (CLI_DATA / "spreadsheet.csv", {}, []),
    (CLI_DATA / "wide.csv", {}, []),
    # 90 % is beyond the run's end: no AET, as in aet's JSON.
    (EXAMPLES / "crude-run.csv", {"points": [12.5, 90]}, ["--points", "12.5,90"]),
]


@pytest.mark.parametrize("path, keywords, args", LOGS)
def test_reduce_equals_aet_reduce(aet, tmp_path, path, keywords, args):
    keywords.setdefault("profile", "astm")
    if "--profile" not in args:
        args += ["--profile", keywords["profile"]]
    reduction = tevarin.reduce(str(path), **keywords)
    assert reduction.to_json() == aet.json("reduce", path, "--summary-only", "--json", *args)

    # The AET column at full precision: 17 decimals read back as the same doubles.
    aet("reduce", path, "-o", tmp_path / "aet.csv", "--digits", "17", *args)
    with open(tmp_path / "aet.csv", encoding="utf-8-sig", newline="") as written:
        column = [float(row[-1]) for row in list(csv.reader(written))[1:] if any(row)]  # blank lines are kept
    np.testing.assert_array_equal(reduction.aet, column)
    assert reduction.aet.dtype == np.float64 and len(reduction.yields) == reduction.readings

    # The same log written by both, byte for byte.
    tevarin.reduce(path, output=tmp_path / "module.csv", digits=3, **keywords)
    aet("reduce", path, "-o", tmp_path / "aet.csv", "--digits", "3", *args)
    assert (tmp_path / "module.csv").read_bytes() == (tmp_path / "aet.csv").read_bytes()


def test_reduce_tells_the_falling_readings_as_aet_warns_of_them(aet):
    path = str(EXAMPLES / "crude-run.csv")
    reduction = tevarin.reduce(path, profile="window")
    warned = aet.failure("reduce", path, "--summary-only", "--profile", "window").stderr.splitlines()
    assert reduction.warnings == [line.removeprefix("aet: warning: ") for line in warned]
    assert reduction.falling_readings == len(warned) == 6
    assert reduction.columns == {"temperature": "Vapour temperature [°C]", "pressure": "Pressure [mmHg]",
                                 "yield": "Distillate [vol%]"}


def test_reduce_names_more_than_ten_falling_readings_then_counts_them(tmp_path):
    rows = "".join(f"{150 + (i % 2) * 5},10,{i}\n" for i in range(30))
    log = tmp_path / "noisy.csv"
    log.write_text("temp,press,yield\n" + rows)
    warnings = tevarin.reduce(log).warnings
    assert len(warnings) == 11 and warnings[-1].endswith("4 more readings fall below an earlier AET, the last on line 30")


def test_reduce_shows_a_summary():
    reduction = tevarin.reduce(EXAMPLES / "crude-run.csv")
    assert repr(reduction) == (f"<Reduction of {EXAMPLES / 'crude-run.csv'}: 313 readings, 78.0 % by volume distilled, "
                               "AET up to 577.8 °C (profile astm), 6 falling>")
    assert reduction.cuts[0][0] == 65.0 and reduction.points[0][0] == 5.0


@pytest.mark.parametrize("content, keywords", [
    ("temp,press,yield\n150,10,0\n200,10,x\n", {}),
    ("temp,press,yield\n150,10,5\n200,10,4\n", {}),
    ("temp,press,yield\n150,10,0\n900,10,5\n", {}),
    ("temp,press\n150,10\n", {}),
    ("Temp [X],press,yield\n150,10,0\n", {}),
    ("temp,press,mass [g]\n150,10,0\n", {}),
    ("temp,press,yield\n150,10,0\n", {"temp_col": "nothing"}),
    ("temp,press,yield\n150,10,0\n", {"yield_col": 9}),
])
def test_reduce_refuses_a_bad_log_in_aets_words(aet, tmp_path, content, keywords):
    log = tmp_path / "bad.csv"
    log.write_text(content)
    with pytest.raises(ValueError) as raised:
        tevarin.reduce(str(log), profile="window", **keywords)
    args = [arg for name, value in keywords.items() for arg in (f"--{name.replace('_', '-')}", value)]
    failed = aet.failure("reduce", log, "--summary-only", *args)
    assert failed.returncode in (1, 2)
    assert "aet: " + str(raised.value) == failed.stderr.splitlines()[-1]


def test_reduce_keywords_and_files(tmp_path):
    with pytest.raises(FileNotFoundError):
        tevarin.reduce(tmp_path / "missing.csv")
    with pytest.raises(ValueError, match='charge="500": give the charge as a positive amount with its unit'):
        tevarin.reduce(EXAMPLES / "crude-run-us.csv", charge="500")
    with pytest.raises(ValueError, match="digits"):
        tevarin.reduce(EXAMPLES / "crude-run.csv", digits=18)
    with pytest.raises(ValueError, match='^"nan" °C is out of range: temperatures go from 0 to 800 °C$'):
        tevarin.reduce(EXAMPLES / "crude-run.csv", cuts=[float("nan")])
    log = EXAMPLES / "crude-run.csv"
    with pytest.raises(ValueError, match="is the input"):
        tevarin.reduce(log, output=log)
    # A failed reduction leaves what was there.
    out = tmp_path / "out.csv"
    out.write_text("before")
    bad = tmp_path / "bad.csv"
    bad.write_text("temp,press,yield\n150,10,0\n900,10,5\n")
    with pytest.raises(ValueError):
        tevarin.reduce(bad, output=out)
    assert out.read_text() == "before" and sorted(os.listdir(tmp_path)) == ["bad.csv", "out.csv"]


def test_reduce_gives_back_a_file_name_that_is_not_utf8(tmp_path):
    # Latin-1 names, as os.listdir gives them: not UTF-8, so with surrogates in their str.
    (tmp_path / os.fsdecode(b"M\xe4rz.csv")).write_bytes(b"temp,press,yield\n150,10,0\n160,10,5\n155,10,6\n")
    (tmp_path / os.fsdecode(b"Fehler\xe4.csv")).write_bytes(b"temp,press,yield\n150,10,0\n900,10,5\n")
    log, bad = (str(tmp_path / name) for name in sorted(os.listdir(tmp_path), reverse=True))
    out = tmp_path / os.fsdecode(b"M\xe4rz-aet.csv")
    reduction = tevarin.reduce(log, output=out)
    assert reduction.file == log and reduction.warnings[0].startswith(log + ": line 4: AET")
    assert out.read_text(encoding="utf-8-sig").startswith("temp,press,yield,")
    assert tevarin.reduce(os.fsencode(log)).file == log
    with pytest.raises(ValueError, match=f"^{re.escape(bad)}: line 3, column 1: 900 °C is out of range"):
        tevarin.reduce(bad)


def test_an_empty_log_is_refused(aet, tmp_path):
    log = tmp_path / "empty.csv"
    log.write_text("temp,press,yield\n")
    with pytest.raises(ValueError) as raised:
        tevarin.reduce(pathlib.Path(log))
    assert "aet: " + str(raised.value) == aet.failure("reduce", log, "--summary-only").stderr.strip()


@pytest.mark.parametrize("keywords, args", [
    ({}, []),
    ({"delimiter": ";", "decimal_comma": True}, ["--delimiter", ";", "--decimal-comma"]),
])
def test_reduce_reads_a_log_with_semicolons_and_decimal_commas(aet, tmp_path, keywords, args):
    log = tmp_path / "komma.csv"
    log.write_text("Temperatur [°C];Druck [mbar];Destillat [%]\n150,5;13,3;0\n180,25;13,3;10,5\n201;6,7;20\n")
    reduction = tevarin.reduce(log, **keywords)
    assert reduction.to_json() == aet.json("reduce", log, "--summary-only", "--json", "--profile", "astm", *args)
    assert reduction.readings == 3


def test_reduce_refuses_a_delimiter_it_does_not_know():
    with pytest.raises(ValueError, match='delimiter="|": give'):
        tevarin.reduce(EXAMPLES / "crude-run.csv", delimiter="|")
