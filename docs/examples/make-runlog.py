#!/usr/bin/env python3
"""Makes the example run logs: a plausible crude distilled in four pressure
stages (760, 100, 10 and 2 mmHg), read every quarter per cent of distillate,
with the noise of a real still. The vapour temperatures come from aet itself
(aet from-aet), so that no second copy of the correlation lives here.

    docs/examples/make-runlog.py AET_EXECUTABLE

writes crude-run.csv (°C, mmHg, vol%) and crude-run-us.csv (°F, kPa, grams of
a 500 g charge, CRLF line ends, as a spreadsheet saves it) next to itself.
"""
import bisect
import pathlib
import random
import subprocess
import sys

# The crude's true-boiling-point curve: AET (°C) at cumulative yield (%).
CURVE = [(0, 36), (5, 88), (10, 128), (20, 192), (30, 254), (40, 318),
         (50, 382), (60, 447), (70, 512), (76, 561), (78, 578)]
# Each stage runs up to this AET (°C), then the pressure drops.
STAGES = [(760, 205), (100, 330), (10, 430), (2, 999)]
STEP = 0.25


def aet_at(yield_):
    ys = [y for y, _ in CURVE]
    i = max(1, bisect.bisect_left(ys, yield_))
    (y0, t0), (y1, t1) = CURVE[i - 1], CURVE[i]
    return t0 + (t1 - t0) * (yield_ - y0) / (y1 - y0)


def vapour(aet, mmhg, aet_exe):
    out = subprocess.run([aet_exe, "from-aet", f"{aet:.3f}", f"{mmhg}mmHg", "--digits", "3"],
                         check=True, capture_output=True, text=True).stdout
    return float(out.split()[0])


def readings(aet_exe, rng):
    stage = 0
    minute = 0.0
    y = 0.0
    while y <= CURVE[-1][0]:
        aet = aet_at(y)
        note = ""
        if aet > STAGES[stage][1]:
            stage += 1
            # The column has not settled yet at the new pressure: the first
            # reading after the change comes over a little cool.
            aet -= 4.0
            note = f"pressure lowered to {STAGES[stage][0]} mmHg, receiver changed"
        mmhg = STAGES[stage][0]
        p = mmhg + rng.gauss(0, 1.5) if mmhg == 760 else mmhg * (1 + rng.gauss(0, 0.02))
        t = vapour(aet, p, aet_exe) + rng.gauss(0, 0.4)
        yield minute, t, p, y, note
        minute += rng.uniform(1.5, 3.0)
        y = round(y + STEP, 2)


def main():
    aet_exe = sys.argv[1]
    here = pathlib.Path(__file__).parent
    rows = list(readings(aet_exe, random.Random(11)))
    with open(here / "crude-run.csv", "w", encoding="utf-8", newline="\n") as f:
        f.write("Time [min],Vapour temperature [°C],Pressure [mmHg],Distillate [vol%],Note\n")
        for minute, t, p, y, note in rows:
            f.write(f"{minute:.1f},{t:.1f},{p:.3g},{y:.2f},{note and chr(34) + note + chr(34)}\n")
    with open(here / "crude-run-us.csv", "w", encoding="utf-8-sig", newline="\r\n") as f:
        f.write('"Time (min)","Vapor temp (°F)","Pressure (kPa)","Cumulative distillate (g)","Comment"\n')
        for minute, t, p, y, note in rows:
            f.write(f'{minute:.1f},{t * 1.8 + 32:.1f},{p * 0.133322387415:.4g},{y * 5:.1f},"{note}"\n')


main()
