#!/usr/bin/env bash
# Kills the real program with SIGKILL at random moments and checks that nothing was lost.
#
#   tools/killharness/kill-harness.sh [--trials N] [--bin FOLDER] [--pages P] [--caches K]
#
# Each trial starts quilb under a private Xvfb in a fresh program folder and kills it after a
# random delay during one of seven kinds of work, taken in turn: the first catalogue build, a
# refresh (MENUFNURL), a save of every page into a destination (MENUFSAVN), a delete of every
# page with backups (MENUEDELU), the daily search (a start whose LastAppend is not today), the
# title cache write of a first build and a save whose
# destination holds a temporary page noted in SAVETEMP.DAT by a save that died (removed at start).
# The commands are given through QUILB_TEST_COMMANDS. The title cache trials are aimed: with
# strace installed the program is killed before a random one of the renames, fdatasyncs or
# fsyncs around the title cache write, so the kill falls inside the write protocol of a list
# file; without strace they use a random delay too. Then
# the program is started again and closed with SIGTERM, and the trial checks that
#   - the program started and ended normally,
#   - every list file reads back and belongs with the others, and no row names another file
#     than its own (quilb-listcheck),
#   - every page that existed before the trial still exists somewhere (the view folder, the
#     destination or the backup folder), byte for byte,
#   - no temporary file of the program is left.
# It prints one line per inconsistency and a summary "trials: N, inconsistent: M" (M trials with
# at least one); the exit status is 1 when there was any. FOLDER holds quilb, quilb-gendata and quilb-listcheck
# (default: build/bin of the project). P pages (120) are spread over K cache subfolders (4); with
# one subfolder no two pages share a name.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
bin=$here/../../build/bin
trials=100
pages=120
caches=4
while [ $# -gt 0 ]; do
    case $1 in
    --trials) trials=$2; shift 2 ;;
    --bin) bin=$2; shift 2 ;;
    --pages) pages=$2; shift 2 ;;
    --caches) caches=$2; shift 2 ;;
    *) echo "usage: $0 [--trials N] [--bin FOLDER] [--pages P] [--caches K]" >&2; exit 2 ;;
    esac
done
for tool in quilb quilb-gendata quilb-listcheck; do
    [ -x "$bin/$tool" ] || { echo "missing $bin/$tool (build the project first)" >&2; exit 2; }
done

work=$(mktemp -d)
xvfb=
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=:$(cat "$work/display")
export QUILB_SHELL_LOG=$work/shell.log

view='C:\WINDOWS\Temporary Internet Files'

# A program folder with a generated cache, a destination and a backup folder, and settings that
# let a delete run without questions.
make_pristine() {
    local home=$1
    mkdir -p "$home/drive_c/dest" "$home/drive_c/backup"
    "$bin/quilb-gendata" --pages "$pages" --caches "$caches" --out "$home/drive_c" >/dev/null
    printf '[Options]\r\nColor=ON\r\nQueryDelete= 0\r\nBackupDir=C:\\backup\r\nDestDir=C:\\dest\r\n' >"$home/Quilb.INI"
    printf '00080000C:\\dest|' >"$home/DirList.DAT"
}

# Starts quilb in `home` with the given commands; sets `pid`.
start() {
    local home=$1 commands=$2
    QUILB_HOME=$home QUILB_TEST_COMMANDS=$commands "$bin/quilb" >>"$home/out.log" 2>&1 &
    pid=$!
}

# Waits up to `seconds` for `pid` to end; its exit status in `status` (124 when it did not end).
wait_end() {
    local seconds=$1
    for _ in $(seq 1 $((seconds * 20))); do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid" 2>/dev/null
            status=$?
            return
        fi
        sleep 0.05
    done
    status=124
}

# Page contents by hash: every HTML file under drive_c.
page_hashes() {
    find "$1/drive_c" -type f \( -iname '*.htm' -o -iname '*.html' \) -print0 | xargs -0 -r sha1sum | cut -d' ' -f1 | sort -u
}

pristine=$work/pristine
make_pristine "$pristine"
# The state after a first catalogue build, for the refresh, save and delete trials.
built=$work/built
cp -a "$pristine" "$built"
start "$built" ""
sleep 0.3
kill -TERM "$pid"
wait_end 120
[ "$status" -eq 0 ] || { echo "the first build did not end normally ($status)" >&2; cat "$built/out.log"; exit 1; }

phases=(build refresh save delete daily titlecache savetemp)
declare -A delay_ms=([build]=1500 [refresh]=1500 [save]=1500 [delete]=1500 [daily]=1500 [titlecache]=1500
    [savetemp]=1500)
declare -A commands=([build]="" [refresh]="MENUFNURL" [save]="selectall,MENUFSAVN" [delete]="selectall,MENUEDELU"
    [daily]="" [titlecache]="" [savetemp]="selectall,MENUFSAVN")
aimed=$(command -v strace || true)

# Turns a copy of the built state into the state a phase starts from.
prepare_phase() {
    local phase=$1 home=$2
    case $phase in
    daily)
        # The daily search runs at a start whose LastAppend is not today.
        sed -i '/^LastAppend=/d' "$home/Quilb.INI" ;;
    savetemp)
        # What a save that died before this version left: a temporary page in the destination
        # (a copy of a page, so no content is lost with it) and the note that names it.
        find "$home/drive_c/WINDOWS" -iname '*.htm' -print -quit | xargs -I{} cp {} "$home/drive_c/dest/TEMP.HTM"
        printf 'C:\\dest\\TEMP.HTM\r\n' >"$home/SAVETEMP.DAT" ;;
    esac
}
inconsistent=0
report() {
    echo "trial $1 (${2}, killed after ${3} ms): $4"
}

for trial in $(seq 1 "$trials"); do
    phase=${phases[$(((trial - 1) % ${#phases[@]}))]}
    home=$work/t
    rm -rf "$home"
    if [ "$phase" = build ] || [ "$phase" = titlecache ]; then cp -a "$pristine" "$home"; else cp -a "$built" "$home"; fi
    prepare_phase "$phase" "$home"
    before=$(page_hashes "$home")

    if [ "$phase" = titlecache ] && [ -n "$aimed" ]; then
        # Killed before the Nth call of one of the calls that make a write stick; the first build
        # writes the title cache file with about its twelfth of each, between the first and the
        # second writes of the other list files.
        calls=(rename fdatasync fsync)
        call=${calls[$((RANDOM % 3))]}
        nth=$((RANDOM % 9 + 8))
        ms="$call #$nth"
        # In a subshell of its own, so that the shell does not announce the kill.
        (QUILB_HOME=$home QUILB_TEST_COMMANDS="" timeout 120 "$aimed" -f -qq -o /dev/null -e trace=$call \
            -e inject=$call:signal=KILL:when=$nth "$bin/quilb" >>"$home/out.log" 2>&1; exit $?) 2>/dev/null &
        pid=$!
        wait_end 5
        if [ "$status" -eq 124 ]; then
            # It made fewer such calls in its first seconds: closed normally instead. The program
            # is the first process named quilb below the subshell (under timeout and strace).
            child=$pid
            for _ in 1 2 3 4; do
                child=$(pgrep -P "$child" | head -1)
                [ -n "$child" ] || break
                [ "$(cat /proc/"$child"/comm 2>/dev/null)" = quilb ] && break
            done
            [ -n "$child" ] && [ "$(cat /proc/"$child"/comm 2>/dev/null)" = quilb ] && kill -TERM "$child"
            wait_end 120
        fi
    else
        ms=$((RANDOM % ${delay_ms[$phase]}))
        start "$home" "${commands[$phase]}"
        sleep "$(printf '%d.%03d' $((ms / 1000)) $((ms % 1000)))"
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    fi

    # The next start, closed as soon as its load sequence allows.
    start "$home" ""
    sleep 0.3
    kill -TERM "$pid"
    wait_end 120
    bad=0
    if [ "$status" -ne 0 ]; then
        report "$trial" "$phase" "$ms" "the restarted program did not end normally (status $status)"
        kill -KILL "$pid" 2>/dev/null
        bad=1
    fi
    if ! check=$("$bin/quilb-listcheck" "$home" "$view"); then
        report "$trial" "$phase" "$ms" "$(echo "$check" | grep fault | head -3 | tr '\n' ' ')"
        bad=1
    fi
    after=$(page_hashes "$home")
    lost=$(comm -23 <(echo "$before") <(echo "$after") | grep -c . || true)
    [ "$lost" -eq 0 ] || { report "$trial" "$phase" "$ms" "$lost pages lost"; bad=1; }
    leftovers=$(find "$home" \( -name '.~quilb-*.tmp' -o -name 'TEMP.HTM' -o -name 'SAVETEMP.DAT' \) | head -3)
    [ -z "$leftovers" ] || { report "$trial" "$phase" "$ms" "left behind: $(echo $leftovers)"; bad=1; }
    inconsistent=$((inconsistent + bad))
done

echo "trials: $trials, inconsistent: $inconsistent"
[ "$inconsistent" -eq 0 ]
