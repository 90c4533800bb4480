#!/bin/sh
# Runs every benchmark listed in bench/suite.txt and prints one table of their figures:
# measure, size, min / median / max, floor or peer, ratio, goal, met.
#
#   bench/run_all.sh --dir DIR [--build DIR] [--runs N] [--only NAME]
#
# --dir: where generated caches are kept between runs (generated on the first run; needed, as
# nothing is written anywhere unasked); --build: the build tree (default: build beside this
# folder); --runs: runs of each figure (default 3); --only: run only the programs whose line
# contains NAME. window_bench runs the real window under a private Xvfb of its own.
# The full output of each line of the suite goes to <build>/bench-logs/<line>-<program>.log.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build="$here/../build"
dir=
runs=3
only=
while [ $# -gt 0 ]; do
    case "$1" in
    --build) build=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    --help) echo "usage: $0 --dir DIR [--build DIR] [--runs N] [--only NAME]"; exit 0 ;;
    *) echo "usage: $0 --dir DIR [--build DIR] [--runs N] [--only NAME]" >&2; exit 2 ;;
    esac
done
if [ -z "$dir" ]; then
    echo "usage: $0 --dir DIR [--build DIR] [--runs N] [--only NAME] (--dir: the generated caches)" >&2
    exit 2
fi
# The shared corpus of third-party pages, beside the checkout (QUILB_CORPUS names another place).
corpus=${QUILB_CORPUS:-$here/../../shared/corpus}
logs="$build/bench-logs"
mkdir -p "$logs" "$dir"
rows="$logs/rows.txt"
: >"$rows"
echo "benchmarks, $runs runs each, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load$(uptime | sed 's/.*load average//')"
line=0
grep -v '^#' "$here/suite.txt" | grep -v '^ *$' | while read -r program args; do
    line=$((line + 1))
    case "$program $args" in *"$only"*) ;; *) continue ;; esac
    # One log per line of the suite: a program named on two lines keeps both logs.
    log="$logs/$line-$program.log"
    args=$(echo "$args" | sed "s|{dir}|$dir|g; s|{runs}|$runs|g; s|{corpus}|$corpus|g")
    if [ ! -x "$build/bin/$program" ]; then
        echo "$program: not built" >&2
        continue
    fi
    echo "$program $args (load$(uptime | sed 's/.*load average//'))"
    # shellcheck disable=SC2086 # the arguments are split on purpose
    if ! "$build/bin/$program" $args >"$log" 2>&1; then
        echo "$program failed, see $log" >&2
    fi
    grep '^BENCH|' "$log" | cut -d'|' -f2- >>"$rows" || true
done
awk -F'|' '
    BEGIN { printf "%-40s %7s  %-32s %-40s %6s  %-9s %s\n", "measure", "size", "min / median / max", "floor or peer", "ratio", "goal", "met" }
    { fig = sprintf("%s / %s / %s %s", $3, $4, $5, $6)
      printf "%-40s %7s  %-32s %-40s %6s  %-9s %s\n", $1, $2, fig, $7, $8, $9, $10 }
' "$rows"
