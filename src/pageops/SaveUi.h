#pragma once

// What saving pages and copying images show the user beyond the console lines of PageOpsUi:
// message boxes, the beep, the focus, the free-space line, the saved mark of a row and the
// refresh request of the destination. The main window implements it (through the save
// connector); tests record it. Every function has a do-nothing default.

#include "pageops/PageOpsUi.h"

#include <QChar>
#include <QString>

namespace pageops {

class SaveUi : public PageOpsUi {
public:
    // A message box with an OK button.
    virtual void message(const QString& text) {}
    virtual void beep() {}
    // Empties the image console.
    virtual void clearConsole() {}
    // Redraws the image console and brings its scroll bar up to date.
    virtual void redrawConsole() {}
    // Appends the free-space line of the drive of `path` to the console.
    virtual void showFreeSpace(const QString& path) {}
    // The keyboard focus on the page list, or on the destination box DIRLST.
    virtual void focusPageList() {}
    virtual void focusDestinationBox() {}
    // The folder the image console's lines refer to (the destination of a save batch).
    virtual void setConsoleSourceFolder(const QString& folder) {}
    // Catalogue row `row` got the state character `state`: show it in the page list.
    virtual void rowMarkChanged(int row, QChar state) {}
    // Pages were saved into `folder`: flag its DIRLST entry for a refresh of its catalogue.
    virtual void destinationSaved(const QString& folder) {}
};

} // namespace pageops
