#pragma once

// A hook for the kill harness (tools/kill-harness.sh): when the environment variable
// QUILB_TEST_COMMANDS is set, the commands it names (comma-separated) run one after another once
// the load sequence has returned, as if the user had chosen them: a menu command by its name
// ("MENUFNURL", "MENUFSAVN", "MENUEDELU") or "selectall", which selects every row of the page
// list. Unknown names are skipped. Without the variable nothing happens.

namespace app {

class ListForm;

void scheduleTestCommands(ListForm& form);

// A hook for bench/window/window_bench: when the environment variable QUILB_BENCH_LOG names a
// file, every paint of the page list that shows another row count than the one before appends
// "rows <count> <CLOCK_MONOTONIC nanoseconds>" to it, so that a benchmark outside the process
// can tell when the list was drawn with its final rows. Without the variable nothing happens.
void installBenchLog(ListForm& form);

} // namespace app
