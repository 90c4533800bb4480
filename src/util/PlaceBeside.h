#pragma once

// Where to put a window next to a reference window. Pure geometry in twips, so the rule can
// be tested without a screen; the window code applies the result.

#include <QRect>
#include <QSize>

namespace util {

struct Placement {
    QRect rect;           // new place (and size when `sized`)
    bool sized = false;   // the mode gave a width to apply
    bool topmost = false; // the reference is maximised: keep the window above it
};

// mode 0: below the reference; -1 or 1: to its right keeping the width; 2 or more: to its
// right with that width.
Placement PlaceBeside(const QRect& window, const QRect& reference, bool referenceMaximised, int mode,
                      const QSize& screen);

} // namespace util
