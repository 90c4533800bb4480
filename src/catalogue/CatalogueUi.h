#pragma once

// What the catalogue routines show the user, as one small interface the main window
// implements (status box lines, message boxes, the hourglass, the window's enabled state,
// letting pending window messages run). Every function has a do-nothing default so tests and
// tools can override only what they look at.

#include <QString>

namespace util {
class LongWork;
}

namespace catalogue {

class CatalogueUi {
public:
    virtual ~CatalogueUi() = default;

    // A message box with an OK button and the program's caption.
    virtual void showMessage(const QString& text) {}
    // An error the routine recovered from: the text is the whole message box text.
    virtual void reportError(const QString& text) {}
    virtual void beep() {}

    // The status box (the image console in its status role).
    virtual void clearStatus() {}
    virtual void setStatusBackground(quint32 colour) {}
    virtual void appendStatusLine(const QString& line) {}
    // Replaces line `index` (0 = first); lines that do not exist yet are added empty first.
    virtual void setStatusLine(int index, const QString& line) {}

    // The hourglass pointer on (true) or the normal pointer again (false).
    virtual void setBusyPointer(bool busy) {}
    virtual void setWindowEnabled(bool enabled) {}
    virtual void processEvents() {}

    // The image listing of the previously selected page is forgotten (a new scan starts).
    virtual void forgetSelectedPageImages() {}

    // The window's long work, through which every build of the catalogue shows its count, lets
    // the window's events run and learns of a stop (util::WorkScope); null without a window (the
    // build runs to its end).
    virtual util::LongWork* longWork() { return nullptr; }
};

} // namespace catalogue
