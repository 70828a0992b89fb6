#!/usr/bin/env bash
# Installs the build into a scratch folder under the prefix /usr, as the
# package does, and checks the tree: AppStream finds the component with its
# desktop entry and icon and reports nothing, and no installed program
# carries an RPATH or RUNPATH. Usage: tst_installed.sh BUILD-DIR
set -u
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failed=0

DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null || exit 1

report=$(appstreamcli validate-tree --no-net --pedantic "$root" 2>&1)
if [ $? -ne 0 ] || grep -qE '^[EWIP]: ' <<<"$report"; then
    echo "FAIL: appstreamcli validate-tree:"
    echo "$report"
    failed=1
fi

for program in "$root"/usr/bin/*; do
    if readelf -d "$program" | grep -qE '\((RPATH|RUNPATH)\)'; then
        echo "FAIL: ${program#"$root"} has a search path: $(readelf -d "$program" | grep -E 'R(UN)?PATH')"
        failed=1
    fi
done

[ "$failed" -eq 0 ] && echo "PASS: the installed tree"
exit "$failed"
