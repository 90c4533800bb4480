#pragma once

// The record of one custom-drawn grid: its rows (grid::GridRows: row store, cursor,
// selection; grid/model/GridRows.h, where the row store's form and invariants are described)
// and what the drawing and the input add to them: the geometry of the columns, the colours,
// the icons and the scroll position. The page list (three columns) and the image console (one
// column) each own one.
//
// Field names follow the program's design documents so that they can be looked up there.
// Row numbers and positions are 32-bit; everything else keeps the small integer ranges of
// its meaning. Flags are stored as bool where the program only tests them.

#include "grid/model/GridRows.h"

#include <QImage>
#include <QString>
#include <array>

namespace grid {

// Highest number of columns a grid can have.
inline constexpr int MaxColumns = 21;

// A rectangle in pixels with inclusive left/top and the right/bottom values as the drawing
// code computes them.
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct GridRec : GridRows {
    int RowHeight = 0; // 0: computed at the next layout
    std::array<PixelRect, MaxColumns> CellRect{};
    std::array<int, MaxColumns> ColWidthTw{}; // column widths in twips, set by the owner
    // Pixel x of the column borders. ColEdge(-1) is the left edge of column 0 (always 0);
    // use the accessor, the array holds the right edges of columns 0..20.
    std::array<int, MaxColumns> ColEdgeRight{};
    std::array<quint8, MaxColumns> ColAlign{}; // 0 = left (the program uses 0 everywhere)
    bool Line3D = false;
    int HLineWidth = 0;
    int VLineWidth = 0;
    quint32 HLineColor = 0xA0A0A0;
    quint32 VLineColor = 0xB0B0B0;
    int TextTop = 0;
    int TopRow = 0;
    int PageRows = 0;
    bool CursorDrawn = false;
    int DrawnCol = 0;
    int DrawnRow = 0;
    bool LevelColors = false;
    bool ShowCursor = true;
    // -1 = no fill. A grid starts with the system highlight, so one that is drawn before its
    // first GridClear (the status box of a view read in one pass) never fills the cursor row
    // black; a 0 set later still becomes the system highlight at GridClear.
    qint64 CursorBackColor = 0x80000000u + 13;
    quint32 CursorForeColor = 0;
    bool CursorFrame = true;
    quint32 SelBackColor = 0;
    quint32 SelForeColor = 0;
    bool HasScrollBar = false;
    bool ScrollBusy = false;
    bool TreeLines = false;
    int TreeStep = 16;
    quint32 TreeLineColor = 0xC0C0C0;
    // Icon sources: [0] the strip (image left, mask right), [1..4] single icons, [5..9] their
    // masks ([5 + k] belongs to [k]). Null images mean "none".
    std::array<const QImage*, 10> IconDC{};
    std::array<int, 5> IconWidth{};
    std::array<int, 5> IconHeight{};

    int ColEdge(int c) const { return c < 0 ? 0 : ColEdgeRight[c]; }
};

} // namespace grid
