#!/usr/bin/env bash
# Runs `quilb export` with no display at all on a generated IE5 cache and on a folder that does
# not exist: the first prints the rows as JSON and exits 0, leaving no work folder in the user's
# cache folder, the second prints one line on standard error and exits 1. Then the program's own
# answers without a display: help, version, an unknown option, and a start that needs a window.
# Usage: export_without_display.sh QUILB GENDATA
set -euo pipefail
quilb=$1
gendata=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$gendata" --ie5 --pages 30 --out "$work/disk" >/dev/null
cache="$work/disk/WINDOWS/Temporary Internet Files"
before=$(cd "$work/disk" && find . -printf '%p %s %T@\n' | sort)

env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM QUILB_HOME="$work/home" XDG_CACHE_HOME="$work/cache" \
    "$quilb" export "$cache" >"$work/out.json" 2>"$work/err.txt"
grep -q '"file": "Content.IE5\\\\' "$work/out.json" || { echo "no Content.IE5 rows"; cat "$work/err.txt"; exit 1; }
[ "$(grep -c '"level":' "$work/out.json")" -ge 30 ] || { echo "fewer rows than pages"; exit 1; }
[ "$(cd "$work/disk" && find . -printf '%p %s %T@\n' | sort)" = "$before" ] || { echo "the folder changed"; exit 1; }
[ ! -e "$work/home" ] || { echo "the program folder was written"; exit 1; }
[ -d "$work/cache/quilb" ] && [ -z "$(ls -A "$work/cache/quilb")" ] || { echo "work folder left or not in the cache"; exit 1; }

set +e
env -u DISPLAY -u WAYLAND_DISPLAY "$quilb" export --format csv "$work/none" >"$work/out2" 2>"$work/err2"
code=$?
set -e
[ "$code" -eq 1 ] || { echo "exit code $code for a missing folder"; exit 1; }
[ "$(wc -l <"$work/err2")" -eq 1 ] && [ ! -s "$work/out2" ] || { echo "not one line on stderr"; exit 1; }

# ARGS... -> exit code in $code, standard output in $work/o, standard error in $work/e.
bare() {
    set +e
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$quilb" "$@" >"$work/o" 2>"$work/e"
    code=$?
    set -e
}
while read -r expected out_start err_start args; do
    # shellcheck disable=SC2086
    bare $args
    [ "$code" -eq "$expected" ] || { echo "quilb $args: exit $code, not $expected"; cat "$work/e"; exit 1; }
    [ "$out_start" = - ] && [ ! -s "$work/o" ] || head -n 1 "$work/o" | grep -q "^$out_start" ||
        { echo "quilb $args: standard output"; cat "$work/o"; exit 1; }
    [ "$err_start" = - ] && [ ! -s "$work/e" ] || head -n 1 "$work/e" | grep -q "^$err_start" ||
        { echo "quilb $args: standard error"; cat "$work/e"; exit 1; }
done <<'TABLE'
0 usage: - --help
0 usage: - -h
0 quilb.[0-9] - --version
0 usage: - export --help
2 - quilb: --frobnicate
1 - quilb:.no.display: 
TABLE
bare
[ "$(wc -l <"$work/e")" -eq 1 ] || { echo "no display: not one line"; cat "$work/e"; exit 1; }
bare --frobnicate
sed -n 2p "$work/e" | grep -q '^usage: quilb' || { echo "no usage after an unknown option"; exit 1; }
echo ok
