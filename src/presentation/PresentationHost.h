#pragma once

// What the list presentation asks of the main window: the image console lines, the mouse
// pointer, the page list's cursor and redraw, and the repaint of the label buttons. The
// presentation works on the grid record and the catalogue itself; this interface is the rest.

#include <QString>

namespace presentation {

class PresentationHost {
public:
    virtual ~PresentationHost() = default;
    virtual void setBusyPointer(bool busy) = 0;
    // The image console: emptied, given a background colour, a line appended, the free space
    // of the view folder's drive appended.
    virtual void clearConsole() = 0;
    virtual void setConsoleBackground(quint32 colour) = 0;
    virtual void appendConsoleLine(const QString& line) = 0;
    virtual void showFreeSpace() = 0;
    // The page list: selection cleared (rows redrawn), cursor moved to a row with a full
    // redraw, the visible rows redrawn, its text colour, its focus when visible.
    virtual void clearSelection() = 0;
    virtual void goRowRefresh(int row) = 0;
    virtual void redrawList() = 0;
    virtual void setListForeColour(quint32 colour) = 0;
    virtual void focusList() = 0;
    // The sort and level buttons changed their pressed look.
    virtual void labelButtonsChanged() = 0;
    virtual void processEvents() = 0;
};

} // namespace presentation
