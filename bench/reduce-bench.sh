#!/usr/bin/env bash
# aet reduce on a 1,000,000-row run log against a gawk script that computes
# the same AET column, side by side in one run; and aet's peak memory on
# 100,000 and 1,000,000 rows, which must not grow with the rows.
#
#   bench/reduce-bench.sh [RUNS]     RUNS of each program, 9 by default
#
# Builds aet in build-reduce-bench (Release). Takes about a minute.
set -euo pipefail
export LC_ALL=C.UTF-8
cd "$(dirname "${BASH_SOURCE[0]}")/.."

runs=${1:-9}
[[ $runs =~ ^[0-9]+$ ]] && [ "$runs" -ge 3 ] || { echo "bench/reduce-bench.sh: RUNS must be 3 or more" >&2; exit 64; }

scripts/setup
build=build-reduce-bench
echo "== Building $build (Release)" >&2
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target aet >&2
aet=$build/cli/aet

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A long log made from the example run: its readings interpolated onto an
# even grid of yield, with noise on the temperature, in the columns the awk
# script reads (°C, Torr, %).
make_log() {
    gawk -v rows="$1" -v seed=7 'BEGIN { FS = ","; srand(seed) }
        NR > 1 && $2 != "" { n++; t[n] = $2; p[n] = $3; y[n] = $4 }
        END {
            print "Vapour temperature [°C],Pressure [Torr],Distillate [%]"
            k = 1
            for (i = 0; i < rows; i++) {
                yield = y[n] * i / rows
                while (k < n - 1 && y[k + 1] <= yield) k++
                share = (yield - y[k]) / (y[k + 1] - y[k])
                printf "%.2f,%s,%.4f\n", t[k] + (t[k + 1] - t[k]) * share + (rand() - 0.5) * 0.4, p[k], yield
            }
        }' docs/examples/crude-run.csv >"$2"
}
echo "== Making the logs" >&2
make_log 1000000 "$work/1m.csv"
make_log 100000 "$work/100k.csv"

aet_cmd=("$aet" reduce --digits 1)
awk_cmd=(gawk -f bench/reduce-baseline.awk)

# The two must compute the same column before their times mean anything.
"${aet_cmd[@]}" "$work/100k.csv" >"$work/aet.csv"
"${awk_cmd[@]}" "$work/100k.csv" >"$work/awk.csv"
if ! cmp -s "$work/aet.csv" "$work/awk.csv"; then
    echo "bench/reduce-bench.sh: aet and gawk disagree:" >&2
    diff "$work/aet.csv" "$work/awk.csv" | head -n 5 >&2
    exit 1
fi

echo "== Timing, $runs runs each" >&2
# CPU time (user + system, hyperfine's means) rather than elapsed time: the
# two cores are shared with other work, which stretches either program's
# wall clock at random but hardly its CPU time.
hyperfine -N -w 1 -r "$runs" --output=null --export-json "$work/times.json" \
    "${aet_cmd[*]} $work/1m.csv" "${awk_cmd[*]} $work/1m.csv" >&2
read -r aet_t awk_t < <(python3 -c 'import json, sys
r = json.load(open(sys.argv[1]))["results"]
print(*(x["user"] + x["system"] for x in r))' "$work/times.json")
ratio=$(awk -v a="$aet_t" -v b="$awk_t" 'BEGIN { print b / a }')

# Peak resident memory (VmHWM) of aet on both lengths.
peak() {
    /usr/bin/time -f '%M' -o "$work/time" "${aet_cmd[@]}" "$1" >/dev/null 2>&1
    cat "$work/time"
}
mem1m=$(peak "$work/1m.csv")
mem100k=$(peak "$work/100k.csv")
verdict() { awk -v ok="$1" 'BEGIN { print (ok ? "met" : "not met") }'; }

echo
echo "bench/reduce-bench.sh — $(date -u +%F), $(nproc) cores, $(gawk --version | head -n 1 | cut -d, -f1)"
echo
printf '  aet reduce, 1,000,000 rows      %8.3f s CPU   peak %6.1f MiB\n' "$aet_t" "$(awk -v k="$mem1m" 'BEGIN { print k / 1024 }')"
printf '  gawk script, 1,000,000 rows     %8.3f s CPU\n' "$awk_t"
printf '  aet reduce, 100,000 rows                        peak %6.1f MiB\n' "$(awk -v k="$mem100k" 'BEGIN { print k / 1024 }')"
echo
printf '  speed, gawk / aet (CPU time)          %6.1f ×   goal ≥ 15: %s\n' "$ratio" \
    "$(verdict "$(awk -v r="$ratio" 'BEGIN { print r >= 15 }')")"
printf '  peak memory, 1M rows / 100k rows      %6.2f ×   goal: no growth (≤ 1.10): %s\n' \
    "$(awk -v a="$mem1m" -v b="$mem100k" 'BEGIN { print a / b }')" \
    "$(verdict "$(awk -v a="$mem1m" -v b="$mem100k" 'BEGIN { print a / b <= 1.10 }')")"
