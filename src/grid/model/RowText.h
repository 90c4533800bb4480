#pragma once

// Row store operations of grid::GridRows: adding, reading, replacing and indexing rows of the
// one text buffer (see GridRows.h for its form). Positions are 1-based character positions.
// They only change the rows; grid/RowStore.h adds the ones that also clear or redraw a grid.
//
// Costs: GridAddRow is amortised constant (the buffer grows by 65,536 characters, the per-row
// arrays by 200 entries, both on top of geometric storage growth); GridCell and GridRowText
// are proportional to the row's length; GridRowAtPos is a binary search; GridReindex is linear
// in the text. GridSetCellText is proportional to the row when the length of the cell stays; a
// cell that grows or shrinks moves the text behind it once and shifts the later RowStart
// entries. GridSetCellTexts does the same for a whole batch: one move of the text and one shift
// of the index however many cells change.

#include "grid/model/GridRows.h"

#include <utility>
#include <vector>

namespace grid {

// Creates the per-row arrays (100 entries) or enlarges them by 200 entries.
void GridReserve(GridRows& g);
// Appends a row; text holds the cells joined by code 2.
void GridAddRow(GridRows& g, const QString& text, quint8 colour = 0);

// Replaces cell col of row by text. False, changing nothing, when the row or the column does
// not exist.
bool GridSetCellText(GridRows& g, int col, int row, const QString& text);

// One cell for GridSetCellTexts.
struct CellChange {
    int col = 0;
    int row = 0;
    QString text;
};
// Replaces many cells as GridSetCellText does one after the other, in the order given (a later
// change of the same cell wins); returns the cells written (column, row).
std::vector<std::pair<int, int>> GridSetCellTexts(GridRows& g, const std::vector<CellChange>& changes);

// The text of one cell; empty for a row or cell that does not exist. The view is valid until
// the rows next change.
QString GridCell(const GridRows& g, int col, int row);
QStringView GridCellView(const GridRows& g, int col, int row);
// The row's text without its leading code 8 (cells joined by code 2).
QString GridRowText(const GridRows& g, int row);
// Rebuilds RowStart and RowCount from Text.
void GridReindex(GridRows& g);
// The row whose text holds position pos; RowCount at or beyond the end marker; 0 when empty.
int GridRowAtPos(const GridRows& g, qint64 pos);

// Position of the first code 0 in Text at or after position from, 0 when there is none.
qint64 GridEndMarker(const GridRows& g, qint64 from = 1);

} // namespace grid
