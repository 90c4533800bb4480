#pragma once

#include "app/ProgramState.h"

namespace app {

// Where the program keeps its files, as a host folder: QUILB_HOME when set; else the
// executable's folder when it is writable (build trees, portable installs); else
// $XDG_DATA_HOME/quilb. The folder is created when missing.
QString programHostFolder();

// The start-up routine before the main window exists: the program folder and its drive map
// (Z: = "/", C: = drive_c, more letters from the settings file's [Drives] section), the
// settings file and the first-run default, the leftover URLCACH.TMP, WINDIR, the resources
// the program keeps beside it, and the common dialog check.
ProgramState startUp(const QString& programHost);

// Copies the help file and HTMICO.GIF into the program folder when they are missing.
void installResources(const QString& programFolder);

}  // namespace app
