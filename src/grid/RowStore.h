#pragma once

// The row store operations of a grid (grid/model/RowText.h) and the ones that also clear or
// redraw it: GridClear resets the view with the rows, GridSetCell and GridSetCells redraw the
// cells they change when they are visible.

#include "grid/GridRec.h"
#include "grid/model/RowText.h"

class QScrollBar;

namespace platform {
class Surface;
}

namespace grid {

// Empties the store and resets the view. With a surface, the surface is cleared and the
// empty grid drawn; with a scroll bar, its range is brought up to date.
void GridClear(GridRec& g, platform::Surface* surface = nullptr, QScrollBar* scrollBar = nullptr);
// Replaces cell col of row by text (GridSetCellText); redraws the cell when row is visible and
// a surface is given. A row above RowCount sounds the beep.
void GridSetCell(GridRec& g, platform::Surface* surface, int col, int row, const QString& text);
// Replaces many cells (GridSetCellTexts) and redraws the visible ones; each change of a row
// above RowCount sounds the beep.
void GridSetCells(GridRec& g, platform::Surface* surface, const std::vector<CellChange>& changes);

} // namespace grid
