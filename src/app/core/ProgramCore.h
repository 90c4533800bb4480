#pragma once

// The program's state that needs no window: what start-up established, the settings store, the
// folders, the catalogue texts of the current view folder and the find text. The main window
// owns one for the life of the program and hands it to its commands through the window context;
// a command that runs without a window builds the same core. This library links QtCore only.

#include "app/core/ProgramState.h"
#include "catalogue/CatalogueTexts.h"
#include "catalogue/FolderState.h"
#include "settings/SettingsStore.h"

#include <QString>

namespace app {

struct ProgramCore {
    explicit ProgramCore(ProgramState startState = {});

    // WINDIR, then the view, history, backup and temporary folders from the settings. An empty
    // view or history folder takes the browser's default under WINDIR, and writes it back, only
    // when that folder exists. Returns true when no view folder was stored: a first start.
    bool readFolders();

    ProgramState state;
    settings::SettingsStore store; // Quilb.INI in the program folder
    catalogue::FolderState folders;
    catalogue::CatalogueTexts texts;
    QString findString; // the word of the find commands and the text search (FindString)
};

} // namespace app
