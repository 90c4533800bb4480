#pragma once

// Drawing a GridRec onto its surface: row and cell backgrounds, the cursor box, rules with
// their 3D highlight, level colours, tree lines, mark icons and clipped cell text; the
// geometry (layout) and scrolling by moving pixels.
//
// Costs: a full repaint draws the visible rows only; scrolling by up to PageRows - 2 rows
// moves pixels and draws the rows that came into view; nothing here walks all rows.
// (Tree lines search upward for a row's ancestors; that search ends at the nearest row of
// the ancestor's level.)

#include "grid/GridRec.h"

#include <QSize>

class QScrollBar;
class QWidget;

namespace platform {
class Surface;
}

namespace grid {

// The standard 16-colour palette as colour numbers 0x00BBGGRR.
quint32 GridPaletteColour(int index);

// The range-fill flag shared by all grids: while set, drawing one row does not fill its
// background (the range selection has filled a block of rows at once).
bool& GridRangeFill();

// Tree line colour for a background colour number (system colours resolved).
quint32 GridTreeLineColour(quint32 background);

// The empty grid: rules, their highlights and the tree lines of the visible rows.
void GridDrawBackground(GridRec& g, platform::Surface& s);
// Background of the whole grid and every visible row; then the scroll bar's value.
// The caller clears the surface first when the old picture must go.
void GridRepaint(GridRec& g, platform::Surface& s, QScrollBar* bar);
// Clears the surface and repaints it.
void GridRefresh(GridRec& g, platform::Surface& s, QScrollBar* bar);
// One row, completely (background, cursor, rules, tree lines, text and icon).
void GridDrawRow(GridRec& g, platform::Surface& s, int row);
// The background part of a row only (steps before the text).
void GridDrawRowBackground(GridRec& g, platform::Surface& s, int row);
// One cell, completely.
void GridDrawCell(GridRec& g, platform::Surface& s, int col, int row);
// The background part of a cell only (also used for rows that do not exist).
void GridDrawCellBackground(GridRec& g, platform::Surface& s, int col, int row);
// Makes top the first visible row, moving pixels for small moves.
void GridScrollTo(GridRec& g, platform::Surface& s, QScrollBar* bar, int top, bool followCursor);

// The geometry part of the layout, without touching any widget: row height, page rows,
// column edges, text rectangles and the text top, for a surface of surfaceHeight pixels whose
// font has a text height of textHeightA pixels. Returns the new outer size of the surface's
// control in twips (room for a 2-pixel sunken border on every side).
QSize GridLayoutGeometry(GridRec& g, int surfaceHeight, int textHeightA, int pageRows, int tx, int ty);
// The layout: the geometry above, the surface resized to the new inner size, the scroll bar's
// range brought up to date and the grid repainted. tx/ty 0 read the screen's twips per pixel.
QSize GridLayout(GridRec& g, platform::Surface& s, QScrollBar* bar, int pageRows, int tx = 0, int ty = 0);
// Marks the grid as having a scroll bar and places the bar right of the surface's control
// with its top and height.
void GridAttachScroll(GridRec& g, QScrollBar* bar, QWidget* surfaceControl);
// Brings the scroll bar's range and value up to date.
void GridSyncScroll(GridRec& g, QScrollBar* bar);
// Sets the bar's value to TopRow (not above its maximum) while ScrollBusy is set.
void GridSetScrollValue(GridRec& g, QScrollBar* bar);

} // namespace grid
