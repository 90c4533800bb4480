#pragma once

// What the folder registry asks of the window that owns it: the folder picker, message boxes and
// the catalogue steps a change of the view-folder list takes. The main window implements it;
// tests implement it with recorded answers. The registry announces a view folder it selected
// with its signal viewFolderChosen.

#include <QString>

namespace settings {

class FolderRegistryHost {
public:
    virtual ~FolderRegistryHost() = default;

    // Shows the folder picker with `caption`, starting at `startFolder`, and shows the main
    // window again afterwards. Returns the chosen folder, or empty when the picker was cancelled.
    virtual QString pickFolder(const QString& caption, const QString& startFolder) = 0;
    // A message box with an OK button and the program's caption.
    virtual void showMessage(const QString& text) = 0;
    // Writes the changed list files of the current (previous) view folder.
    virtual void saveChangedLists() = 0;
    // Clears the page grid and sets the catalogue's row count to 0.
    virtual void clearPageGrid() = 0;
};

} // namespace settings
