#pragma once

// What showing pages needs from the main window beyond saving's SaveUi (console lines, the
// message box, the beep, the hourglass, the focus): the selection of the cursor row when the
// user selected nothing. Every function has a do-nothing default.

#include "pageops/SaveUi.h"

namespace browser {

class DisplayUi : public pageops::SaveUi {
public:
    // The focus on the page list and, when no row is selected, the cursor row selected.
    virtual void selectCursorRowIfNone() {}
};

} // namespace browser
