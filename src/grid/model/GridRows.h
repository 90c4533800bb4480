#pragma once

// The rows of a custom-drawn grid without its looks: the row store, the per-row arrays, the
// cursor and the selection. QtCore only, so the catalogue and the commands can fill and read a
// grid's rows without a widget header; grid::GridRec (grid/GridRec.h) adds the geometry, the
// colours, the icons and the scroll position that the drawing and the input need.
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

#include <QString>

#include <vector>

namespace grid {

// The separator characters of the row store.
inline constexpr char16_t RowSep = 8;  // before the first cell of every row
inline constexpr char16_t CellSep = 2; // between two cells of a row
inline constexpr char16_t EndMark = 0; // after the last row

// TreeFlags bit: the row is the last one of its group.
inline constexpr char16_t TreeLastOfGroup = 2;

struct GridRows {
    int CurCol = 0;
    int CurRow = 0;
    int ColCount = 1;
    int RowCount = 0;
    bool MultiSelect = false;
    int AnchorRow = 0;
    int SelCount = 0;

    // Per-row arrays, all of the same size (the capacity).
    std::vector<qint16> Indent;
    std::vector<qint16> Selected; // 0 or -1
    std::vector<quint8> RowColor; // palette index 0..15
    std::vector<qint32> RowStart; // capacity entries; RowStart[RowCount] = end marker
    QString Marks;                // character r holds the mark code of row r (index r, position r + 1)
    QString TreeFlags;            // character r holds the tree flags of row r
    QString Text;                 // the row buffer

    int capacity() const { return int(RowStart.size()); }

    // 1-based character access to Text (position p is Text[p - 1]); code 0 outside.
    char16_t at(qint64 pos) const { return pos >= 1 && pos <= Text.size() ? Text.at(pos - 1).unicode() : char16_t(0); }
    // Mark code and tree flags of a row (0 when the strings are shorter).
    int markOf(int row) const { return row >= 0 && row < Marks.size() ? Marks.at(row).unicode() : 0; }
    int treeFlagsOf(int row) const { return row >= 0 && row < TreeFlags.size() ? TreeFlags.at(row).unicode() : 0; }
    bool isSelected(int row) const { return row >= 0 && row < int(Selected.size()) && Selected[row] != 0; }
};

} // namespace grid
