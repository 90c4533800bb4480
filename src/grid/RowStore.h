#pragma once

// Row store operations of a GridRec: adding, reading, replacing and indexing rows of the one
// text buffer (see GridRec.h for its form). Positions are 1-based character positions.
//
// Costs: GridAddRow is amortised constant (the buffer grows by 65,536 characters, the per-row
// arrays by 200 entries, both on top of geometric storage growth); GridCell and GridRowText
// are proportional to the row's length; GridRowAtPos is a binary search; GridReindex is linear
// in the text. GridSetCell is proportional to the row when the length of the cell stays; a
// cell that grows or shrinks moves the text behind it once and shifts the later RowStart
// entries. GridSetCells does the same for a whole batch: one move of the text and one shift of
// the index however many cells change.

#include "grid/GridRec.h"

class QScrollBar;

namespace platform {
class Surface;
}

namespace grid {

// Empties the store and resets the view. With a surface, the surface is cleared and the
// empty grid drawn; with a scroll bar, its range is brought up to date.
void GridClear(GridRec& g, platform::Surface* surface = nullptr, QScrollBar* scrollBar = nullptr);
// Creates the per-row arrays (100 entries) or enlarges them by 200 entries.
void GridReserve(GridRec& g);
// Appends a row; text holds the cells joined by code 2. Does not draw.
void GridAddRow(GridRec& g, const QString& text, quint8 colour = 0);
// Replaces cell col of row by text; redraws the cell when row is visible and a surface is
// given. A row above RowCount sounds the beep.
void GridSetCell(GridRec& g, platform::Surface* surface, int col, int row, const QString& text);

// One cell for GridSetCells.
struct CellChange {
    int col = 0;
    int row = 0;
    QString text;
};
// Replaces many cells as GridSetCell does one after the other, in the order given (a later
// change of the same cell wins), and redraws the visible ones.
void GridSetCells(GridRec& g, platform::Surface* surface, const std::vector<CellChange>& changes);
// The text of one cell; empty for a row or cell that does not exist.
QString GridCell(const GridRec& g, int col, int row);
// The row's text without its leading code 8 (cells joined by code 2).
QString GridRowText(const GridRec& g, int row);
// Rebuilds RowStart and RowCount from Text.
void GridReindex(GridRec& g);
// The row whose text holds position pos; RowCount at or beyond the end marker; 0 when empty.
int GridRowAtPos(const GridRec& g, qint64 pos);

// Position of the first code 0 in Text at or after position from, 0 when there is none.
qint64 GridEndMarker(const GridRec& g, qint64 from = 1);

} // namespace grid
