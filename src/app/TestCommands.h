#pragma once

// A hook for the kill harness (tools/kill-harness.sh): when the environment variable
// QUILB_TEST_COMMANDS is set, the commands it names (comma-separated) run one after another once
// the load sequence has returned, as if the user had chosen them: a menu command by its name
// ("MENUFNURL", "MENUFSAVN", "MENUEDELU") or "selectall", which selects every row of the page
// list. Unknown names are skipped. Without the variable nothing happens.

namespace app {

class ListForm;

void scheduleTestCommands(ListForm& form);

}  // namespace app
