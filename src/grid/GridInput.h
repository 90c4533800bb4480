#pragma once

// Cursor, selection, keys and mouse of a grid. Keys are the window system's virtual key codes
// (see Vk below), the shift state a bit set (1 Shift, 2 Ctrl, 4 Alt) and mouse buttons 1 left,
// 2 right, 4 middle. Coordinates are pixels of the grid's surface.
//
// Costs: cursor moves redraw the two cells involved; page moves and jumps repaint the
// visible rows; a letter jump in column 0 checks the first character of each row from the
// cursor onwards until it finds one (rows are reached through RowStart); clearing the
// selection resets the flag array (linear, a memory fill).

#include "grid/GridRec.h"

class QScrollBar;

namespace platform {
class Surface;
}

namespace grid {

namespace Vk {
inline constexpr int Clear = 12, Enter = 13, Shift = 16, Control = 17, Alt = 18, Escape = 27, Space = 32, PageUp = 33,
                     PageDown = 34, End = 35, Home = 36, Left = 37, Up = 38, Right = 39, Down = 40, Delete = 46,
                     Help = 47, Numpad0 = 96, Numpad9 = 105, F2 = 113, F4 = 115, At = 192;
}
namespace ShiftState {
inline constexpr int Shift = 1, Ctrl = 2, Alt = 4;
}
namespace MouseButton {
inline constexpr int Left = 1, Right = 2, Middle = 4;
}

struct GridCellPos {
    int col = 0;
    int row = 0;
};

// Row and column under a point (the row may lie outside the store).
GridCellPos GridCellAt(const GridRec& g, int x, int y);

void GridDrawCursor(GridRec& g, platform::Surface& s);
void GridGoRow(GridRec& g, platform::Surface& s, QScrollBar* bar, int row);
void GridGoRowRefresh(GridRec& g, platform::Surface& s, QScrollBar* bar, int row);
void GridShowFrom(GridRec& g, platform::Surface& s, QScrollBar* bar, int row);
void GridSelectRow(GridRec& g, platform::Surface& s, int row, bool flag);
void GridClearSelection(GridRec& g, platform::Surface& s);
// Selects the range from the old cursor row to CurRow (see the range selection rules).
void GridSelectRange(GridRec& g, platform::Surface& s, int oldRow, bool down);
// One key press; moved / changed are set (never cleared) when the key moved the cursor or
// the view, or may have changed the selection.
void GridKeyDown(GridRec& g, platform::Surface& s, QScrollBar* bar, int key, int shift, bool& moved, bool& changed);
// The letter jump for character ch in the cursor column; returns the row found or -1.
int GridLetterJump(GridRec& g, platform::Surface& s, QScrollBar* bar, char16_t ch);
void GridScrollBarMoved(GridRec& g, platform::Surface& s, QScrollBar* bar);
void GridMouseDown(GridRec& g, platform::Surface& s, QScrollBar* bar, int button, int shift, int x, int y, bool& moved,
                   bool& changed);
void GridMouseMove(GridRec& g, platform::Surface& s, QScrollBar* bar, int button, int shift, int x, int y);
bool GridPointTo(GridRec& g, platform::Surface& s, int x, int y);

} // namespace grid
