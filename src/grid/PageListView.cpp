/*
 * Turns keys and clicks on the page list into cursor moves, selection changes and signals for
 * commands carried out elsewhere. A key goes through GridKeyDown first, and the view's own
 * commands run only when that call moved nothing. The far-moving keys save the old position in the
 * history that jumpBack pops.
 */
#include "grid/PageListView.h"

#include "grid/GridInput.h"
#include "grid/GridPaint.h"
#include "grid/RowStore.h"
#include "platform/Desktop.h"

#include <QScrollBar>

namespace grid {

PageListView::PageListView(GridRec* rec, QWidget* parent) : GridView(rec, parent) {}

void PageListView::jumpBack() {
    GridRec& g = rec();
    if (m_history.isEmpty()) {
        platform::beep();
        return;
    }
    const JumpHistory::Entry entry = m_history.pop();
    // Rows may have gone since the position was saved, so both values are capped at the last row:
    // a saved row 500 in a list of 120 becomes 119, and an empty list gives 0.
    const int last = std::max(g.RowCount - 1, 0);
    g.TopRow = std::min(entry.topRow, last);
    g.CurRow = std::min(entry.cursorRow, last);
    GridSyncScroll(g, scrollBar());
    refresh();
}

QString PageListView::copyText() const {
    const GridRec& g = rec();
    if (g.isSelected(g.CurRow)) {
        return GridCell(g, 0, g.CurRow) + QLatin1Char('\t') + GridCell(g, 1, g.CurRow) + QLatin1Char('\t') +
               GridCell(g, 2, g.CurRow);
    }
    return GridCell(g, g.CurCol, g.CurRow);
}

void PageListView::handleKey(int key, int shift) {
    GridRec& g = rec();
    // Taken before GridKeyDown, which may change the cursor, the top row and the selection. Escape
    // needs the earlier selection state: if rows were selected when it was pressed, it must not
    // jump back as well.
    const int oldCur = g.CurRow, oldTop = g.TopRow;
    const bool hadSelection = g.SelCount > 0;
    bool moved = false, changed = false;
    GridKeyDown(g, surface(), scrollBar(), key, shift, moved, changed);
    bool finished = false;
    if (moved) {
        if (key == Vk::Clear || key == Vk::End || key == Vk::Home || key == Vk::Help)
            m_history.push(oldCur, oldTop);
        finished = true;
    }
    if (changed)
        emit selectionAction();
    emit keyHandled(key, shift, moved, changed);
    if (finished)
        return;

    const bool plain = (shift & (ShiftState::Shift | ShiftState::Ctrl | ShiftState::Alt)) == 0;
    switch (key) {
    case Vk::Enter:
        GridSelectRow(g, surface(), g.CurRow, true);
        emit showSelectedRequested();
        break;
    case Vk::Escape:
        if (!hadSelection)
            jumpBack();
        break;
    case Vk::Delete:
        emit deleteRequested();
        break;
    case Vk::F2:
        if (plain)
            emit renameRequested();
        break;
    case Vk::F4:
        emit nextMarkRequested(plain);
        break;
    case 'C':
        if ((shift & ShiftState::Ctrl) && g.RowCount > 0)
            platform::setClipboardText(copyText());
        break;
    default:
        break;
    }
}

void PageListView::handleMouseDown(int button, int shift, int x, int y, const QPoint& globalPos) {
    GridRec& g = rec();
    // On an empty list every button ends here with a beep, so no signal is sent.
    if (g.RowCount == 0) {
        platform::beep();
        return;
    }
    if (button == MouseButton::Left) {
        bool moved = false, changed = false;
        GridMouseDown(g, surface(), scrollBar(), button, shift, x, y, moved, changed);
        emit mousePressed(button, shift, x, y, moved, changed);
        if (shift == 0)
            emit selectionAction();
    } else if (button == MouseButton::Right) {
        // A click that GridPointTo does not accept keeps the selection and opens no popup.
        if (GridPointTo(g, surface(), x, y)) {
            GridClearSelection(g, surface());
            emit popupRequested(globalPos);
        }
    } else if (button == MouseButton::Middle) {
        GridPointTo(g, surface(), x, y);
    }
}

} // namespace grid
