#pragma once

#include "app/core/ProgramState.h"

namespace app {

// The start-up routine before the main window exists: the program folder and its drive map
// (Z: = "/", C: = drive_c, more letters from the settings file's [Drives] section), the
// settings file and the first-run default, the leftover URLCACH.TMP, WINDIR, the resources
// the program keeps beside it, and the common dialog check.
ProgramState startUp(const QString& programHost);

// Copies the help file and HTMICO.GIF into the program folder when they are missing; a help
// file that differs from the one the program ships is replaced by it.
void installResources(const QString& programFolder);

} // namespace app
