#pragma once

// The record of one custom-drawn grid: geometry of the columns, colours, cursor, selection,
// scroll position and the row store. The page list (three columns) and the image console
// (one column) each own one.
//
// The row store is one text buffer, `Text`, in which every row starts with the character
// code 8, cells are separated by code 2 and the last row is followed by the end marker,
// the first code 0 of the buffer. Positions into `Text` are counted from 1 (character
// `Text`[p - 1] in QString terms); 0 means "not found" or "not indexed". `RowStart`[r] is
// the position of the code 8 that begins row r, `RowStart`[RowCount] the position of the
// end marker. Characters behind the end marker are free space and may hold old content.
//
// Other parts of the program (catalogue loading, sorting, deleting, editing) write `Text`,
// `RowStart`, `Marks`, `Indent`, `RowColor` and `TreeFlags` directly. They keep these
// invariants:
//   - RowStart[0] < RowStart[1] < ... < RowStart[RowCount]; Text holds code 8 at every
//     RowStart[r] (r < RowCount) and the end marker at RowStart[RowCount].
//   - RowStart, RowColor, Selected and Indent always have the same size (the capacity), and
//     Marks and TreeFlags are at least that long; RowStart has room for RowCount + 1 entries
//     (call GridReserve before writing an entry beyond its end).
//   - Before writing into Text, at least 256 free characters remain behind the end marker
//     (grow Text by 65,536 characters of code 0 when they would not).
//   - Unused per-row entries are 0; unused mark and flag characters are code 0.
//
// Field names follow the program's design documents so that they can be looked up there.
// Row numbers and positions are 32-bit; everything else keeps the small integer ranges of
// its meaning. Flags are stored as bool where the program only tests them.

#include <QImage>
#include <QString>
#include <array>
#include <vector>

namespace grid {

// The separator characters of the row store.
inline constexpr char16_t RowSep = 8;  // before the first cell of every row
inline constexpr char16_t CellSep = 2; // between two cells of a row
inline constexpr char16_t EndMark = 0; // after the last row

// TreeFlags bit: the row is the last one of its group.
inline constexpr char16_t TreeLastOfGroup = 2;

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

struct GridRec {
    int CurCol = 0;
    int CurRow = 0;
    int ColCount = 1;
    int RowCount = 0;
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
    qint64 CursorBackColor = 0; // -1 = no fill; 0 becomes the system highlight at GridClear
    quint32 CursorForeColor = 0;
    bool CursorFrame = true;
    quint32 SelBackColor = 0;
    quint32 SelForeColor = 0;
    bool MultiSelect = false;
    int AnchorRow = 0;
    int SelCount = 0;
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

    // Per-row arrays, all of the same size (the capacity).
    std::vector<qint16> Indent;
    std::vector<qint16> Selected; // 0 or -1
    std::vector<quint8> RowColor; // palette index 0..15
    std::vector<qint32> RowStart; // capacity entries; RowStart[RowCount] = end marker
    QString Marks;                // character r holds the mark code of row r (index r, position r + 1)
    QString TreeFlags;            // character r holds the tree flags of row r
    QString Text;                 // the row buffer

    int ColEdge(int c) const { return c < 0 ? 0 : ColEdgeRight[c]; }
    int capacity() const { return int(RowStart.size()); }

    // 1-based character access to Text (position p is Text[p - 1]); code 0 outside.
    char16_t at(qint64 pos) const { return pos >= 1 && pos <= Text.size() ? Text.at(pos - 1).unicode() : char16_t(0); }
    // Mark code and tree flags of a row (0 when the strings are shorter).
    int markOf(int row) const { return row >= 0 && row < Marks.size() ? Marks.at(row).unicode() : 0; }
    int treeFlagsOf(int row) const { return row >= 0 && row < TreeFlags.size() ? TreeFlags.at(row).unicode() : 0; }
    bool isSelected(int row) const { return row >= 0 && row < int(Selected.size()) && Selected[row] != 0; }
};

} // namespace grid
