#!/usr/bin/env bash
# Starts quilb on a generated demo cache in a fresh program folder under Xvfb, waits until it
# has written its catalogue list file, sends SIGTERM and checks the files the close sequence
# writes. Usage: start_and_terminate.sh QUILB GENDATA
set -euo pipefail
quilb=$1
gendata=$2
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

"$gendata" --pages 60 --out "$home/drive_c" >/dev/null
# A private X server; -displayfd picks a free display number and tells it.
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$home/display" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$home"' EXIT
for _ in $(seq 1 100); do [ -s "$home/display" ] && break; sleep 0.05; done
export DISPLAY=:$(cat "$home/display") QUILB_HOME=$home QUILB_SHELL_LOG=$home/shell.log
"$quilb" >"$home/out.log" 2>&1 &
runner=$!

# The catalogue list file of the view folder is written when the first catalogue is built.
wait_for() {
    local pattern=$1
    for _ in $(seq 1 600); do
        compgen -G "$home/$pattern" >/dev/null && return 0
        kill -0 "$runner" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}
fail() { echo "FAIL: $*"; cat "$home/out.log"; ls -la "$home"; exit 1; }

wait_for "_L_*.DAT" || fail "no catalogue list file was written"
sleep 0.5
kill -TERM "$runner"
for _ in $(seq 1 100); do kill -0 "$runner" 2>/dev/null || break; sleep 0.1; done
kill -0 "$runner" 2>/dev/null && fail "the program did not end on SIGTERM"

ini=$home/Quilb.INI
grep -qi '^Color=ON' "$ini" || fail "first-run COLOR not written"
grep -q '^PositionX=' "$ini" || fail "PositionX not written on close"
grep -q '^CacheDir=C:\\WINDOWS\\Temporary Internet Files' "$ini" || fail "CacheDir default not taken"
[ -s "$home/URLLIST.DAT" ] || fail "URLLIST.DAT missing"
compgen -G "$home/_F_*.DAT" >/dev/null || fail "folder scan file missing"
echo "e2e: catalogue and close-time settings written"

# A second start that opens the options dialog and waits there: SIGTERM still ends the program
# through its close sequence within a few seconds.
sed -i '/^PositionX=/d' "$ini"
QUILB_TEST_COMMANDS=MENUOSET "$quilb" >>"$home/out.log" 2>&1 &
runner=$!
sleep 2
kill -0 "$runner" 2>/dev/null || fail "the program ended before the signal"
kill -TERM "$runner"
for _ in $(seq 1 50); do kill -0 "$runner" 2>/dev/null || break; sleep 0.1; done
kill -0 "$runner" 2>/dev/null && fail "the program did not end on SIGTERM while a dialog was open"
wait "$runner" || fail "the program did not end normally with a dialog open"
grep -q '^PositionX=' "$ini" || fail "PositionX not written when closing from a dialog"
echo "e2e: SIGTERM with a dialog open runs the close sequence"
