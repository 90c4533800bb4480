#pragma once

// The page list GRIDDISP: a GridView with the page list's own keys and clicks. What belongs to
// other commands goes out as signals that the main window connects:
//   selectionAction()       after a plain left click and after keys that changed the selection
//                           (lists the cursor page's images in the console when AutoPicList is on)
//   showSelectedRequested() Enter: the cursor row is selected; show the selection in the browser
//                           as the left button of DSPBTN does
//   deleteRequested()       Delete: delete the selected pages, invoked from the keyboard
//   renameRequested()       F2 without Shift, Ctrl or Alt (MENUREN)
//   nextMarkRequested(bool plain)  F4; plain is false when Shift, Ctrl or Alt was held (no
//                           history push and no clearing of the selection)
//   popupRequested(QPoint)  right button on a row: the cursor is on it and the selection is
//                           cleared; show MENUPOP at the global position
// The jump history (Home/End/Clear/Help push, Esc jumps back) and Ctrl+C are handled here.
// The window's own keys (find keys) run first through keyPreview.

#include "grid/GridView.h"
#include "grid/JumpHistory.h"

namespace grid {

class PageListView : public GridView {
    Q_OBJECT

public:
    explicit PageListView(GridRec* rec = nullptr, QWidget* parent = nullptr);

    JumpHistory& history() { return m_history; }
    // Pushes the current cursor and top row (used by find and mark search before they jump).
    // Esc with nothing selected: back to the newest remembered position; beeps when empty.
    void jumpBack();
    // Ctrl+C: the whole row (cells joined by tabs) when the cursor row is selected, else the
    // cursor cell's text.
    QString copyText() const;

signals:
    void selectionAction();
    void showSelectedRequested();
    void deleteRequested();
    void renameRequested();
    void nextMarkRequested(bool plain);
    void popupRequested(const QPoint& globalPos);

protected:
    void handleKey(int key, int shift) override;
    void handleMouseDown(int button, int shift, int x, int y, const QPoint& globalPos) override;

private:
    JumpHistory m_history;
};

} // namespace grid
