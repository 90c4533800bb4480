/*
 * Turns keys, mouse and scroll bar movement into changes of the cursor, the top row and the
 * selection held in GridRec, and repaints what they touch. CurRow and CurCol say where the cursor
 * is wanted, DrawnRow and DrawnCol where it was last painted, so that a move can redraw the cell
 * it leaves. Selected and SelCount hold the selection, and AnchorRow is the fixed end of a Shift
 * range. Key and mouse handlers report to the caller through moved and changed.
 */
#include "grid/GridInput.h"

#include "grid/GridPaint.h"
#include "grid/RowStore.h"
#include "platform/Surface.h"

#include <QScrollBar>
#include <algorithm>
#include <cstdlib>

namespace grid {

namespace {

bool visible(const GridRec& g, int row) {
    return row >= g.TopRow && row < g.TopRow + g.PageRows;
}

int lastRow(const GridRec& g) {
    return g.RowCount - 1;
}

void clearIf(GridRec& g, platform::Surface& s, bool clearFirst) {
    if (clearFirst)
        GridClearSelection(g, s);
}

void cursorDown(GridRec& g, platform::Surface& s, QScrollBar* bar) {
    if (g.CurRow >= lastRow(g))
        return;
    const int old = g.CurRow;
    ++g.CurRow;
    GridDrawCell(g, s, g.DrawnCol, old);
    if (visible(g, g.CurRow))
        GridDrawCell(g, s, g.DrawnCol, g.CurRow);
    else if (g.TopRow + g.PageRows < g.RowCount)
        GridScrollTo(g, s, bar, g.TopRow + 1, false);
}

void cursorUp(GridRec& g, platform::Surface& s, QScrollBar* bar) {
    if (g.CurRow <= 0)
        return;
    const int old = g.CurRow;
    --g.CurRow;
    GridDrawCell(g, s, g.DrawnCol, old);
    if (visible(g, g.CurRow))
        GridDrawCell(g, s, g.DrawnCol, g.CurRow);
    else if (g.TopRow > 0)
        GridScrollTo(g, s, bar, g.TopRow - 1, false);
}

void pageUp(GridRec& g, platform::Surface& s, QScrollBar* bar) {
    if (g.TopRow > 0) {
        g.TopRow = std::max(g.TopRow - g.PageRows, 0);
        g.CurRow = g.TopRow;
        GridRefresh(g, s, bar);
    } else if (g.ShowCursor && g.CurRow > 0) {
        g.CurRow = 0;
        GridDrawCursor(g, s);
    }
}

void pageDown(GridRec& g, platform::Surface& s, QScrollBar* bar) {
    if (g.TopRow + g.PageRows >= g.RowCount) {
        if (g.ShowCursor && g.CurRow != lastRow(g)) {
            g.CurRow = lastRow(g);
            GridDrawCursor(g, s);
        }
        return;
    }
    // With 25 rows, 10 to a page, and no bar, top row 10 goes to 15 and not 20, so the last page
    // stays full. The cursor goes to the new top row.
    const int maximum = bar ? bar->maximum() : std::max(g.RowCount - g.PageRows, 0);
    g.TopRow = std::min(g.TopRow + g.PageRows, maximum);
    g.CurRow = g.TopRow;
    GridRefresh(g, s, bar);
}

// Upper-case ASCII letters compare with their lower-case form too.
bool sameLetter(char16_t a, char16_t ch) {
    auto fold = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; };
    return fold(a) == fold(ch);
}

// Returns the first row in from..to-1 whose cell in col starts with ch, or -1. Column 0 is read
// straight from the row text and must match at its very first character; other columns skip
// leading ASCII and ideographic spaces.
int findFrom(const GridRec& g, int col, char16_t ch, int from, int to) {
    for (int r = from; r < to; ++r) {
        if (col == 0) {
            // Column 0 starts right after the row's code 8.
            const qint64 p = g.RowStart[r];
            const char16_t first = g.at(p + 1);
            // The next row's start bounds this one, so RowStart needs an entry past the last row;
            // the separator test catches an empty first cell.
            if (p + 1 < g.RowStart[r + 1] && first != CellSep && sameLetter(first, ch))
                return r;
        } else {
            const QString cell = GridCell(g, col, r);
            for (QChar c : cell) {
                if (c == QLatin1Char(' ') || c == QChar(0x3000))
                    continue;
                if (sameLetter(c.unicode(), ch))
                    return r;
                break;
            }
        }
    }
    return -1;
}

// Changes the state without drawing and notes the row in one of the two lists, so that a whole
// range can be painted together. Rows already in the wanted state are left out, which keeps
// SelCount right when ranges overlap.
void flipRow(GridRec& g, int row, bool select, std::vector<int>& newlySelected, std::vector<int>& newlyCleared) {
    if (row < 0 || row >= g.RowCount)
        return;
    const bool now = g.Selected[row] != 0;
    if (now == select)
        return;
    g.Selected[row] = select ? -1 : 0;
    if (select) {
        if (g.SelCount == 0)
            g.AnchorRow = row;
        ++g.SelCount;
        newlySelected.push_back(row);
    } else {
        g.SelCount = std::max(g.SelCount - 1, 0);
        newlyCleared.push_back(row);
    }
}

// Covers the visible rows of the list with one rectangle, then draws them one by one.
void fillRows(GridRec& g, platform::Surface& s, const std::vector<int>& rows, quint32 colour) {
    int top = -1, bottom = -1;
    for (int r : rows) {
        if (!visible(g, r))
            continue;
        top = top < 0 ? r : std::min(top, r);
        bottom = std::max(bottom, r);
    }
    if (top < 0)
        return;
    s.fillRect(0, (top - g.TopRow) * g.RowHeight, s.width(), (bottom - g.TopRow + 1) * g.RowHeight - 1, colour);
    for (int r : rows)
        if (visible(g, r))
            GridDrawRow(g, s, r);
}

} // namespace

GridCellPos GridCellAt(const GridRec& g, int x, int y) {
    GridCellPos pos;
    // With a height of 20 and top row 5, y 47 gives 47 / 20 + 5 = 7. The row may lie past the last
    // one, which callers have to test; x right of the last edge gives the last column.
    pos.row = (g.RowHeight > 0 ? y / g.RowHeight : 0) + g.TopRow;
    pos.col = std::max(g.ColCount - 1, 0);
    for (int c = 0; c < g.ColCount; ++c) {
        if (x < g.ColEdge(c)) {
            pos.col = c;
            break;
        }
    }
    return pos;
}

// Moves the painted cursor from DrawnRow/DrawnCol to the current cell. A current row past the end
// is drawn on the last row without changing CurRow; a negative one or an empty list draws nothing.
void GridDrawCursor(GridRec& g, platform::Surface& s) {
    if (g.CurRow < 0)
        return;
    int d = g.CurRow;
    if (g.CurRow >= g.RowCount) {
        if (g.RowCount == 0)
            return;
        d = g.RowCount - 1;
    }
    const bool elsewhere = g.DrawnRow != d || g.DrawnCol != g.CurCol;
    if (elsewhere && g.CursorDrawn && g.DrawnRow < g.RowCount) {
        if (g.ColCount == 1 && !g.MultiSelect && g.DrawnRow != d && g.DrawnRow >= 0 &&
            g.DrawnRow < int(g.Selected.size()))
            g.Selected[g.DrawnRow] = 0;
        if (g.DrawnRow == d) {
            g.DrawnCol = g.CurCol;
            g.CursorDrawn = true;
            GridDrawRow(g, s, d);
            return;
        }
        GridDrawCell(g, s, g.DrawnCol, g.DrawnRow);
    }
    if (elsewhere) {
        g.DrawnCol = g.CurCol;
        g.DrawnRow = d;
    }
    g.CursorDrawn = true;
    GridDrawCell(g, s, g.CurCol, d);
}

void GridGoRow(GridRec& g, platform::Surface& s, QScrollBar* bar, int row) {
    const int old = g.CurRow;
    g.CurRow = row;
    if (old >= 0 && old < g.RowCount) {
        if (g.ShowCursor)
            GridDrawCursor(g, s);
        else
            GridDrawCell(g, s, g.CurCol, old);
    } else if (old >= g.RowCount) {
        // The old row was removed: clear the cursor column from there to the last visible row.
        for (int r = std::max(old, g.TopRow); r < g.TopRow + g.PageRows; ++r)
            GridDrawCellBackground(g, s, g.CurCol, r);
    }
    g.DrawnCol = g.CurCol;
    if (visible(g, row)) {
        if (row < g.RowCount)
            GridDrawCell(g, s, g.CurCol, row);
        else
            GridDrawCellBackground(g, s, g.CurCol, row);
        return;
    }
    int top;
    // With 10 page rows and top row 40, row 25 gives top 24, which leaves one row of context above
    // it, and row 60 gives 51, which puts it at the bottom. Rows below 10 give top 0.
    if (row < g.TopRow)
        top = row < g.PageRows ? 0 : row - 1;
    else
        top = row - g.PageRows + 1;
    top = std::max(top, 0);
    if (g.ShowCursor)
        GridDrawCursor(g, s);
    GridScrollTo(g, s, bar, top, true);
}

// Unlike GridGoRow it repaints the whole page, and it brings CurRow back into the list afterwards
// if row lay past the end.
void GridGoRowRefresh(GridRec& g, platform::Surface& s, QScrollBar* bar, int row) {
    const int oldCur = g.CurRow;
    g.CurRow = row;
    g.DrawnCol = g.CurCol;
    const int d = std::min(row, g.RowCount - 1);
    const int lastVisible = g.TopRow + g.PageRows - 1;
    const bool full = lastVisible < g.RowCount;
    const int t = full ? g.TopRow : g.RowCount - g.PageRows;
    const int bottom = full ? t + g.PageRows - 1 : g.RowCount - 1;
    int top = t;
    if (d < t) {
        top = d < g.PageRows ? 0 : d - 1;
    } else if (d > bottom) {
        // Keeps the cursor at its height on the page: going from row 25 with top 20 to row 35
        // gives top 30. If that falls outside the list, the row is put in the middle.
        top = t + d - oldCur;
        if (top < 0 || top >= g.RowCount)
            top = d - g.PageRows / 2;
    }
    g.TopRow = std::max(top, 0);
    GridRefresh(g, s, bar);
    if (g.CurRow > g.RowCount - 1)
        g.CurRow = std::max(g.RowCount - 1, 0);
    GridSyncScroll(g, bar);
}

void GridShowFrom(GridRec& g, platform::Surface& s, QScrollBar* bar, int row) {
    g.TopRow = std::max(row, 0);
    g.CurRow = g.TopRow;
    GridSyncScroll(g, bar);
    GridRefresh(g, s, bar);
}

void GridSelectRow(GridRec& g, platform::Surface& s, int row, bool flag) {
    if (!g.MultiSelect || row < 0 || row >= g.RowCount || row >= int(g.Selected.size()))
        return;
    if ((g.Selected[row] != 0) == flag)
        return;
    g.Selected[row] = flag ? -1 : 0;
    if (flag) {
        if (g.SelCount == 0)
            g.AnchorRow = row;
        ++g.SelCount;
    } else {
        g.SelCount = std::max(g.SelCount - 1, 0);
    }
    if (visible(g, row))
        GridDrawRow(g, s, row);
}

void GridClearSelection(GridRec& g, platform::Surface& s) {
    // Only visible rows need a redraw; the assign below clears the rest and gives Selected the
    // size of RowStart. The bit is reset before drawing so that the row is painted unselected.
    for (int r = g.TopRow; r < g.TopRow + g.PageRows && r < g.RowCount; ++r) {
        if (g.isSelected(r)) {
            g.Selected[r] = 0;
            GridDrawRow(g, s, r);
        }
    }
    g.Selected.assign(g.RowStart.size(), 0);
    g.SelCount = 0;
}

void GridSelectRange(GridRec& g, platform::Surface& s, int oldRow, bool down) {
    if (!g.MultiSelect)
        return;
    // AnchorRow is copied because flipRow sets it anew when the count rises from 0, which must not
    // shift the border in mid-loop.
    const int a = g.AnchorRow, n = g.CurRow, o = oldRow;
    std::vector<int> selected, cleared;
    if (down) {
        // Rows passed on the way are cleared before the anchor and selected from it on. With
        // anchor 5, going from row 2 to 4 clears 2 and 3 and leaves 4, the new end, as it is;
        // going from 3 to 8 clears 3 and 4 and selects 5 to 8. Upwards is the mirror image.
        const int end = n < a ? n - 1 : n;
        for (int i = o; i <= end; ++i)
            flipRow(g, i, i >= a, selected, cleared);
    } else {
        const int end = a < n ? n + 1 : n;
        for (int i = o; i >= end; --i)
            flipRow(g, i, i <= a, selected, cleared);
    }
    // The flag is shared by reference and would outlast the call, so it is raised just for these
    // fills and lowered again.
    GridRangeFill() = true;
    fillRows(g, s, selected, g.SelBackColor);
    fillRows(g, s, cleared, s.backColour());
    GridRangeFill() = false;
}

int GridLetterJump(GridRec& g, platform::Surface& s, QScrollBar* bar, char16_t ch) {
    if (g.RowCount == 0)
        return -1;
    const int col = std::clamp(g.CurCol, 0, std::max(g.ColCount - 1, 0));
    const int cur = std::clamp(g.CurRow, -1, g.RowCount - 1);
    // Starts after the cursor and wraps round: with 10 rows and the cursor on 4 it tries 5 to 9,
    // then 0 to 3. The current row is not tried, so repeated presses step through the matches.
    int found = findFrom(g, col, ch, cur + 1, g.RowCount);
    if (found < 0)
        found = findFrom(g, col, ch, 0, std::max(cur, 0));
    if (found >= 0)
        GridGoRow(g, s, bar, found);
    return found;
}

void GridKeyDown(GridRec& g, platform::Surface& s, QScrollBar* bar, int key, int shift, bool& moved, bool& changed) {
    if (key == Vk::Control || key == Vk::Alt || g.RowCount == 0)
        return;
    if (key == Vk::Shift) {
        // Shift on its own fixes the anchor before an arrow key moves the cursor, so the range
        // starts at the row left behind.
        if (g.SelCount == 0)
            g.AnchorRow = g.CurRow;
        changed = true;
        return;
    }
    // Kept before any move, since GridSelectRange at the end needs the row the cursor came from.
    const int o = g.CurRow;
    const bool clearFirst = !(shift & (ShiftState::Shift | ShiftState::Ctrl)) && g.SelCount > 0;
    const bool extend = g.MultiSelect && (shift & ShiftState::Shift);
    bool rangeChanged = false, down = false;
    // Only notes the direction; the range is applied after the switch, when CurRow is final. Cases
    // that return never reach it.
    auto range = [&](bool isDown) {
        if (extend) {
            changed = true;
            rangeChanged = true;
            down = isDown;
        }
    };

    switch (key) {
    case Vk::Escape:
        if (g.SelCount > 0)
            GridClearSelection(g, s);
        return;
    case Vk::Up:
    case Vk::Down: {
        const bool isDown = key == Vk::Down;
        if (!g.ShowCursor) {
            GridScrollTo(g, s, bar, g.TopRow + (isDown ? 1 : -1), false);
            return;
        }
        // Alt scrolls the page under the cursor, which is pulled along only when it would leave
        // the page.
        if (shift & ShiftState::Alt) {
            GridScrollTo(g, s, bar, g.TopRow + (isDown ? 1 : -1), false);
            if (isDown && g.CurRow < g.TopRow) {
                g.CurRow = g.TopRow;
                GridDrawCursor(g, s);
            } else if (!isDown && g.CurRow > g.TopRow + g.PageRows - 1) {
                g.CurRow = std::min(g.TopRow + g.PageRows - 1, lastRow(g));
                GridDrawCursor(g, s);
            }
            moved = true;
            return;
        }
        // At the end of the list this returns before the clearing, so the selection survives.
        if (isDown ? g.CurRow >= lastRow(g) : g.CurRow <= 0)
            return;
        clearIf(g, s, clearFirst);
        if (isDown)
            cursorDown(g, s, bar);
        else
            cursorUp(g, s, bar);
        moved = true;
        range(isDown);
        // The cursor may have been out of view before the key; one step then need not bring it
        // back, so GridGoRow does.
        if (!visible(g, g.CurRow))
            GridGoRow(g, s, bar, g.CurRow);
        break;
    }
    case Vk::PageUp:
        if (g.CurRow == 0)
            return;
        clearIf(g, s, clearFirst);
        pageUp(g, s, bar);
        moved = true;
        range(false);
        break;
    case Vk::PageDown:
        if (g.CurRow == lastRow(g))
            return;
        clearIf(g, s, clearFirst);
        pageDown(g, s, bar);
        moved = true;
        range(true);
        break;
    case Vk::Home:
        if (g.CurRow == 0 && g.TopRow == 0)
            return;
        clearIf(g, s, clearFirst);
        GridGoRow(g, s, bar, 0);
        moved = true;
        range(false);
        break;
    case Vk::End:
    case Vk::Help:
        if (g.CurRow == lastRow(g) && g.TopRow >= g.RowCount - g.PageRows)
            return;
        clearIf(g, s, clearFirst);
        GridGoRow(g, s, bar, lastRow(g));
        moved = true;
        range(true);
        break;
    case Vk::Left:
        if (g.ShowCursor && g.CurCol > 0) {
            --g.CurCol;
            GridDrawCursor(g, s);
        }
        return;
    case Vk::Right:
        if (g.ShowCursor && g.CurCol < g.ColCount - 1) {
            ++g.CurCol;
            GridDrawCursor(g, s);
        }
        return;
    case Vk::Space:
    case Vk::Enter: {
        if (!g.ShowCursor)
            return;
        // The toggle is decided before a plain key clears the selection, so that a second
        // press on the only selected row deselects it.
        const bool flag = !g.isSelected(g.CurRow);
        clearIf(g, s, clearFirst);
        GridSelectRow(g, s, g.CurRow, flag);
        g.AnchorRow = g.CurRow;
        changed = true;
        return;
    }
    default: {
        char16_t ch = 0;
        if (key == Vk::At)
            ch = u'@';
        else if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
            ch = char16_t(key);
        else if (key >= Vk::Numpad0 && key <= Vk::Numpad9)
            ch = char16_t(u'0' + (key - Vk::Numpad0));
        if (ch == 0 || (shift & (ShiftState::Shift | ShiftState::Ctrl | ShiftState::Alt)))
            return;
        clearIf(g, s, clearFirst);
        GridLetterJump(g, s, bar, ch);
        moved = true;
        return;
    }
    }
    if (rangeChanged)
        GridSelectRange(g, s, o, down);
}

void GridScrollBarMoved(GridRec& g, platform::Surface& s, QScrollBar* bar) {
    if (g.ScrollBusy || !bar)
        return;
    const int v = bar->value();
    // With 10 page rows a move of 9 still shares a row with the old page and is scrolled; from 10
    // on nothing is shared and the page is repainted.
    if (std::abs(v - g.TopRow) > g.PageRows - 1) {
        g.TopRow = v;
        GridRefresh(g, s, bar);
    } else {
        GridScrollTo(g, s, bar, v, false);
    }
}

void GridMouseDown(GridRec& g, platform::Surface& s, QScrollBar* bar, int button, int shift, int x, int y, bool& moved,
                   bool& changed) {
    Q_UNUSED(bar);
    GridCellPos cell = GridCellAt(g, x, y);
    cell.row = std::max(cell.row, 0);
    if (cell.row >= g.RowCount)
        return;
    moved = cell.col != g.CurCol || cell.row != g.CurRow;
    const int oldRow = g.CurRow;
    g.CurCol = cell.col;
    g.CurRow = cell.row;
    if (g.CursorDrawn && moved && g.ShowCursor) {
        GridDrawCell(g, s, g.DrawnCol, g.DrawnRow);
        GridDrawCursor(g, s);
    }
    if (button == MouseButton::Left) {
        if (shift & ShiftState::Ctrl) {
            GridSelectRow(g, s, cell.row, !g.isSelected(cell.row));
        } else if (shift & ShiftState::Shift) {
            GridSelectRange(g, s, oldRow, cell.row >= oldRow);
            return;
        } else {
            GridClearSelection(g, s);
            // After the clear SelCount is 0, so with MultiSelect this row also becomes the anchor
            // of a later Shift range or drag.
            GridSelectRow(g, s, cell.row, true);
        }
        changed = true;
    }
    if (!(shift & ShiftState::Shift) && g.SelCount == 1)
        g.AnchorRow = g.CurRow;
}

void GridMouseMove(GridRec& g, platform::Surface& s, QScrollBar* bar, int button, int shift, int x, int y) {
    if (!(button & MouseButton::Left) || !g.ShowCursor)
        return;
    // In the top 20 or bottom 4 pixels each move event scrolls by one row before the cell is
    // worked out, so the range reaches onto the new page.
    if (y < 20 && g.TopRow > 0)
        GridScrollTo(g, s, bar, g.TopRow - 1, true);
    if (y > s.height() - 4 && g.TopRow + g.PageRows < g.RowCount)
        GridScrollTo(g, s, bar, g.TopRow + 1, true);
    bool moved = false, changed = false;
    // The added Shift makes this a range from the anchor unless Ctrl is down; both flags are
    // local, so the caller is told nothing.
    GridMouseDown(g, s, bar, MouseButton::Left, shift | ShiftState::Shift, x, y, moved, changed);
}

// Moves the cursor without selecting or scrolling. True means the point is on a row, even when the
// cursor was already there.
bool GridPointTo(GridRec& g, platform::Surface& s, int x, int y) {
    const GridCellPos cell = GridCellAt(g, x, y);
    if (cell.row < 0 || cell.row >= g.RowCount)
        return false;
    if (cell.col == g.CurCol && cell.row == g.CurRow)
        return true;
    const int oldCol = g.DrawnCol, oldRow = g.DrawnRow;
    g.CurCol = cell.col;
    g.CurRow = cell.row;
    if (g.ShowCursor) {
        g.DrawnCol = cell.col;
        g.DrawnRow = cell.row;
        GridDrawCell(g, s, oldCol, oldRow);
        GridDrawCell(g, s, cell.col, cell.row);
        g.CursorDrawn = true;
    }
    return true;
}

} // namespace grid
