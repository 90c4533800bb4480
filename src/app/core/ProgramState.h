#pragma once

// State established at start-up and shared by the main window's parts: screen metrics, the
// level colour table and the flags that keep re-entry in check. The folders live in
// catalogue::FolderState, the catalogue texts in catalogue::CatalogueTexts.

#include <QString>

#include <array>

namespace app {

struct ProgramState {
    QString programFolder; // Windows form, no trailing backslash
    QString settingsFile;  // programFolder + "\Quilb.INI"
    bool settingsFileExisted = false;
    bool commonDialogAvailable = false;
    qint64 displayColourCount = 0;
    int twipsPerPixelX = 15;
    int twipsPerPixelY = 15;
    QString windowsFolder; // WINDIR
    std::array<int, 10> levelColours{};
    bool levelColouring = false; // COLOR
    bool busy = false;           // the title cache is being built
    bool closeRequested = false; // a close arrived while busy or loading
    bool loading = false;        // the load sequence has not finished
};

} // namespace app
