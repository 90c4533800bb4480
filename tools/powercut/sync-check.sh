#!/usr/bin/env bash
# Records the file-system calls of the real program (strace -f -y) during a first catalogue
# build, a save of every page, a delete of every page with backups and a delete of every page to
# the Trash, and checks with check_syncs.py that each would survive a power cut: every rename
# into the program folder, the destination, the backup folder or the Trash is followed by a sync
# of its folder, and every original goes only after its backup copy's folder (or the Trash's
# note folder) was synced.
#
#   tools/powercut/sync-check.sh [--bin FOLDER] [--pages P] [--keep]
#
# FOLDER holds quilb and quilb-gendata (default: build/bin of the project); P pages (120) are
# generated. Needs strace (apt-get install strace) and Xvfb. Prints each step's summary; the exit
# status is 1 when a step had a violation.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
bin=$here/../../build/bin
pages=120
keep=
while [ $# -gt 0 ]; do
    case $1 in
    --bin) bin=$2; shift 2 ;;
    --pages) pages=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    *) echo "usage: $0 [--bin FOLDER] [--pages P] [--keep]" >&2; exit 2 ;;
    esac
done
command -v strace >/dev/null || { echo "strace is missing (apt-get install strace)" >&2; exit 2; }
for tool in quilb quilb-gendata; do
    [ -x "$bin/$tool" ] || { echo "missing $bin/$tool (build the project first)" >&2; exit 2; }
done

work=$(mktemp -d)
xvfb=
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    if [ -n "$keep" ]; then echo "traces kept in $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=:$(cat "$work/display")
export QUILB_SHELL_LOG=$work/shell.log
# The Trash of a home of the run's own, on the file system of the program folder.
export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share
mkdir -p "$HOME"

home=$work/prog
mkdir -p "$home/drive_c/dest" "$home/drive_c/backup"
"$bin/quilb-gendata" --pages "$pages" --caches 4 --out "$home/drive_c" >/dev/null
view=$home/drive_c/WINDOWS/Temporary\ Internet\ Files
settings() {
    printf '[Options]\r\nColor=ON\r\nQueryDelete= 0\r\nBackupDir=%s\r\nDestDir=C:\\dest\r\n' "$1" >"$home/Quilb.INI"
}
settings 'C:\backup'
printf '00080000C:\\dest|' >"$home/DirList.DAT"

# Runs quilb under strace with `commands`, closes it with SIGTERM once its work is done (its
# trace has been quiet for two seconds), and checks the trace.
failed=0
step() {
    local name=$1 commands=$2 trace=$work/$1.trace
    QUILB_HOME=$home QUILB_TEST_COMMANDS=$commands strace -f -y -qq -o "$trace" \
        -e trace=rename,renameat,renameat2,fsync,fdatasync,unlink,unlinkat "$bin/quilb" >>"$work/out.log" 2>&1 &
    local tracer=$! last=-1 quiet=0
    for _ in $(seq 1 600); do
        sleep 0.5
        local size
        size=$(stat -c %s "$trace" 2>/dev/null || echo 0)
        if [ "$size" = "$last" ]; then quiet=$((quiet + 1)); else quiet=0; fi
        last=$size
        [ $quiet -ge 4 ] && break
    done
    local child
    child=$(pgrep -P "$tracer" | head -1)
    [ -n "$child" ] && kill -TERM "$child"
    wait "$tracer" 2>/dev/null
    printf '%-14s ' "$name:"
    python3 "$here/check_syncs.py" "$trace" "$home" "$home/drive_c/dest" "$home/drive_c/backup" "$view" \
        "$XDG_DATA_HOME/Trash" | tail -20 || failed=1
}

step "first build" ""
step "save" "selectall,MENUFSAVN"
step "delete" "selectall,MENUEDELU"
# The pages the delete took are back, and the next delete goes to the Trash.
"$bin/quilb-gendata" --pages "$pages" --caches 4 --out "$home/drive_c" >/dev/null
settings ''
step "refresh" "MENUFNURL"
step "trash delete" "selectall,MENUEDELU"
exit $failed
