#!/usr/bin/env bash
# Runs `quilb export` with no display at all on a generated IE5 cache and on a folder that does
# not exist: the first prints the rows as JSON and exits 0, the second prints one line on
# standard error and exits 1. Usage: export_without_display.sh QUILB GENDATA
set -euo pipefail
quilb=$1
gendata=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$gendata" --ie5 --pages 30 --out "$work/disk" >/dev/null
cache="$work/disk/WINDOWS/Temporary Internet Files"
before=$(cd "$work/disk" && find . -printf '%p %s %T@\n' | sort)

env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM QUILB_HOME="$work/home" \
    "$quilb" export "$cache" >"$work/out.json" 2>"$work/err.txt"
grep -q '"file": "Content.IE5\\\\' "$work/out.json" || { echo "no Content.IE5 rows"; cat "$work/err.txt"; exit 1; }
[ "$(grep -c '"level":' "$work/out.json")" -ge 30 ] || { echo "fewer rows than pages"; exit 1; }
[ "$(cd "$work/disk" && find . -printf '%p %s %T@\n' | sort)" = "$before" ] || { echo "the folder changed"; exit 1; }
[ ! -e "$work/home" ] || { echo "the program folder was written"; exit 1; }

set +e
env -u DISPLAY -u WAYLAND_DISPLAY "$quilb" export --format csv "$work/none" >"$work/out2" 2>"$work/err2"
code=$?
set -e
[ "$code" -eq 1 ] || { echo "exit code $code for a missing folder"; exit 1; }
[ "$(wc -l <"$work/err2")" -eq 1 ] && [ ! -s "$work/out2" ] || { echo "not one line on stderr"; exit 1; }
echo ok
