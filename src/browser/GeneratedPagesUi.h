#pragma once

// What the image list page and the link page need from the main window beyond the display's
// DisplayUi: selecting rows of the page list and moving its cursor. Every function has a
// do-nothing default.

#include "browser/DisplayUi.h"

namespace browser {

class GeneratedPagesUi : public DisplayUi {
public:
    // Selects row `row` of the page list (earlier selections stay).
    virtual void selectListRow(int row) {}
    // Moves the page list's cursor to `row` and redraws; -1 leaves no cursor row and shows the
    // list from its top.
    virtual void goListRow(int row) {}
};

} // namespace browser
