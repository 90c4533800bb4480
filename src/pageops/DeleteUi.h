#pragma once

// What deleting pages and erasing rows need from the main window beyond SaveUi and the page list
// they work on (PageList): the two questions they ask, and the list redrawn after rows were
// taken out of the catalogue. The delete connector implements it; tests record it. Rows are
// display rows.

#include "pageops/SaveUi.h"

#include <QString>

namespace pageops {

class DeleteUi : public SaveUi {
public:
    // A question with Yes and No buttons and the question icon; true for Yes. `noByDefault`
    // makes No the default button.
    virtual bool askYesNo(const QString& text, bool noByDefault) = 0;
    // A warning with OK and Cancel buttons, Cancel as default; true for OK.
    virtual bool warnOkCancel(const QString& text) = 0;

    // True for a page the display wrote as a local copy and recorded in its display state
    // (`relativePath` as the list gives it, "Local_page.htm" or "cache3\Local_page.htm").
    virtual bool isLocalCopy(const QString& relativePath) const { return false; }

    virtual void clearSelection() {}
    // The catalogue lost the rows marked "1" in `eraseMarks` (one character per list row, the
    // list as it was): the list's row store is brought in line with the catalogue and its tree
    // flags rebuilt.
    virtual void listRowsErased(const QString& eraseMarks) {}
    // Puts the cursor on a row (GridGoRowRefresh) and redraws the list.
    virtual void goRowRefresh(int row) {}
    // The counts of the view folder and the free space of its drive, in the console.
    virtual void showFolderSummary() {}
};

} // namespace pageops
