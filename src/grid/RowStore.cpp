/*
 * Empties a grid's row data together with its view state, and replaces cell texts with an
 * immediate redraw. A cell change passes the row check, then the text functions, and only cells
 * these report as changed are painted, if their row is on the page. A null surface skips the
 * painting but not the change.
 */
#include "grid/RowStore.h"

#include "grid/GridPaint.h"
#include "platform/Desktop.h"
#include "platform/Surface.h"

#include <QScrollBar>

namespace grid {

namespace {

// GridSetCell sounds the beep for a row above RowCount (RowCount itself and a negative column
// change nothing, silently).
bool rowExists(const GridRec& g, int row) {
    // A negative row beeps too.
    if (row > g.RowCount || row < 0) {
        platform::beep();
        return false;
    }
    return true;
}

void drawIfVisible(GridRec& g, platform::Surface* surface, int col, int row) {
    // The page is half-open: with TopRow 10 and PageRows 5, rows 10 to 14 are drawn.
    if (surface && row >= g.TopRow && row < g.TopRow + g.PageRows)
        GridDrawCell(g, *surface, col, row);
}

} // namespace

void GridClear(GridRec& g, platform::Surface* surface, QScrollBar* scrollBar) {
    if (g.CursorBackColor == 0)
        g.CursorBackColor = 0x80000000u + 13; // the system highlight colour
    g.Text = QString(122880, QChar(0));
    g.Marks.clear();
    g.TreeFlags.clear();
    g.RowStart.clear();
    g.RowColor.clear();
    g.Selected.clear();
    g.Indent.clear();
    GridReserve(g);
    g.RowCount = 0;
    g.TopRow = 0;
    g.CurRow = 0;
    g.DrawnRow = 0;
    g.CurCol = 0;
    g.DrawnCol = 0;
    g.CursorDrawn = false;
    g.SelCount = 0;
    g.AnchorRow = 0;
    // Drawing comes after the counters are reset, so the background and the scroll range reflect
    // zero rows.
    if (surface) {
        surface->clear();
        GridDrawBackground(g, *surface);
    }
    if (scrollBar)
        GridSyncScroll(g, scrollBar);
}

void GridSetCell(GridRec& g, platform::Surface* surface, int col, int row, const QString& text) {
    if (rowExists(g, row) && GridSetCellText(g, col, row, text))
        drawIfVisible(g, surface, col, row);
}

void GridSetCells(GridRec& g, platform::Surface* surface, const std::vector<CellChange>& changes) {
    // This pass only sounds the beeps; its results are ignored and GridSetCellTexts still receives
    // the whole list.
    for (const CellChange& change : changes)
        rowExists(g, change.row);
    for (const auto& [col, row] : GridSetCellTexts(g, changes))
        drawIfVisible(g, surface, col, row);
}

} // namespace grid
