#!/usr/bin/env bash
# Starts the real program where no display can be opened and checks that it
# says so in one line on standard error, prints nothing else, and exits 1;
# and that the offscreen platform, chosen through the environment, still
# starts it. Usage: tst_nodisplay.sh PROGRAM
set -u
program=$1
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
expected="$(basename "$program"): needs a graphical display (X11 or Wayland) and could not open one"
passed=0
failed=0

fail() {
    echo "FAIL: $1"
    echo "  stdout: $(cat "$out")"
    echo "  stderr: $(cat "$err")"
    failed=$((failed + 1))
}

# Runs PROGRAM ARGS... for at most $limit seconds without any display in its
# environment, plus the NAME=VALUE settings given before "--".
limit=20
run() {
    local settings=()
    while [ "$1" != -- ]; do settings+=("$1"); shift; done
    shift
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE "${settings[@]}" \
        timeout "$limit" "$program" "$@" >"$out" 2>"$err"
}

refused() {
    local case=$1
    shift
    run "$@"
    local code=$?
    if [ "$code" -ne 1 ]; then
        fail "$case: exit code $code, not 1"
    elif [ -s "$out" ] || [ "$(cat "$err")" != "$expected" ]; then
        fail "$case: not the one line"
    else
        echo "PASS: $case"
        passed=$((passed + 1))
    fi
}

refused "no display variable" --
refused "a display nobody serves" DISPLAY=:65535 --
refused "arguments ignored" -- -platform offscreen
refused "platform asked by name" QT_QPA_PLATFORM=xcb --

# Still running when timeout ends it: the window was built.
limit=3
run QT_QPA_PLATFORM=offscreen --
code=$?
if [ "$code" -ne 124 ] || grep -q "needs a graphical display" "$err"; then
    fail "offscreen platform: exit code $code"
else
    echo "PASS: offscreen platform"
    passed=$((passed + 1))
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
