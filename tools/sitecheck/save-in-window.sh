#!/bin/bash
# Saves every page of a folder through the real window: starts quilb on a display with the
# folder as its view folder and a destination, selects all rows and runs File > save without
# image questions (QUILB_TEST_COMMANDS), waits until the save has flagged its destination, takes
# a screenshot and closes the program with SIGTERM. Prints the seconds from the save's start.
#
#   tools/sitecheck/save-in-window.sh VIEW_FOLDER DESTINATION [SCREENSHOT.png]
#
# DISPLAY must name a running X server (Xvfb). QUILB_BIN overrides build/bin/quilb.
set -euo pipefail
view=$(realpath "$1")
dest=$2
shot=${3:-}
here=$(cd "$(dirname "$0")/../.." && pwd)
bin=${QUILB_BIN:-$here/build/bin/quilb}
mkdir -p "$dest"
dest=$(realpath "$dest")
home=$(mktemp -d /tmp/quilb-window.XXXXXX)
winpath() { printf 'Z:%s' "${1//\//\\}"; }
printf '[Options]\r\nCacheDir=%s\r\nListDir=%s|\r\nDestDir=%s\r\n' "$(winpath "$view")" "$(winpath "$view")" \
    "$(winpath "$dest")" >"$home/Quilb.INI"
list="$(winpath "$dest")|"
printf '%04X0000%s' "${#list}" "$list" >"$home/DirList.DAT"
before=$(cat "$home/DirList.DAT")
QUILB_HOME=$home QUILB_SHELL_LOG=$home/shell.log QUILB_TEST_COMMANDS=selectall,MENUFSAVN "$bin" >"$home/out.log" 2>&1 &
pid=$!
start=$(date +%s.%N)
# The save flags its destination in DirList.DAT when it ends.
for _ in $(seq 1 12000); do
    if [ "$(cat "$home/DirList.DAT" 2>/dev/null)" != "$before" ]; then break; fi
    kill -0 $pid 2>/dev/null || { echo "quilb ended before the save did" >&2; cat "$home/out.log" >&2; exit 1; }
    sleep 0.05
done
end=$(date +%s.%N)
sleep 0.5
[ -n "$shot" ] && import -window root "$shot"
kill -TERM $pid
wait $pid || true
echo "window save of $view into $dest: $(echo "$end - $start" | bc) s (program start included)"
rm -rf "$home"
