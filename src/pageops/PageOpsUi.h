#pragma once

// What the page operations show the user, as one small interface the main window implements
// (the image console, the hourglass). Every function has a do-nothing default so tests and
// tools override only what they look at.

#include <QString>

namespace util {
class LongWork;
}

namespace pageops {

class PageOpsUi {
public:
    virtual ~PageOpsUi() = default;

    // Adds a line at the end of the image console with a colour code (0 black, 1 dark blue,
    // 2 dark green, 3 dark cyan, 5 dark magenta, 8 grey), scrolling it into view when `scroll`.
    // Returns the line's number (0 = first), or -1 when there is no console.
    virtual int addConsoleLine(const QString& text, int colour, bool scroll = true) { return -1; }
    // Replaces the text of console line `index`, keeping its colour.
    virtual void setConsoleLine(int index, const QString& text) {}
    // Shows the console from its first line and redraws it.
    virtual void showConsoleFromTop() {}

    // The hourglass pointer on (true) or the normal pointer again (false).
    virtual void setBusyPointer(bool busy) {}

    // Where a command that works through many pages shows its count and learns of a stop
    // request (util::WorkScope); null runs it to its end without showing anything.
    virtual util::LongWork* longWork() { return nullptr; }
};

} // namespace pageops
