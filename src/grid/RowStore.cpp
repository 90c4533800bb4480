#include "grid/RowStore.h"

#include "grid/GridPaint.h"
#include "platform/Desktop.h"
#include "platform/Surface.h"

#include <QScrollBar>
#include <algorithm>
#include <cstring>

namespace grid {

namespace {

constexpr qint64 GrowStep = 65536;
constexpr qint64 FreeMargin = 256;
constexpr int FirstReservation = 100;
constexpr int ReserveStep = 200;

// Grows Text by whole steps of 65,536 characters of code 0 until `needed` + 256 fits. One
// step is the usual case; a single text longer than a step needs more than one.
void ensureRoom(GridRec& g, qint64 needed) {
    while (needed > g.Text.size() - FreeMargin)
        g.Text.append(QString(GrowStep, QChar(0)));
}

// Makes sure RowStart (and the other per-row arrays) has an entry `index`.
void reserveFor(GridRec& g, qint64 index) {
    while (index >= g.capacity())
        GridReserve(g);
}

} // namespace

qint64 GridEndMarker(const GridRec& g, qint64 from) {
    if (from < 1)
        from = 1;
    const char16_t* data = reinterpret_cast<const char16_t*>(g.Text.constData());
    const qint64 n = g.Text.size();
    for (qint64 i = from - 1; i < n; ++i) {
        if (data[i] == EndMark)
            return i + 1;
    }
    return 0;
}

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
    if (surface) {
        surface->clear();
        GridDrawBackground(g, *surface);
    }
    if (scrollBar)
        GridSyncScroll(g, scrollBar);
}

void GridReserve(GridRec& g) {
    if (g.RowStart.empty()) {
        g.RowStart.assign(FirstReservation, 0);
        g.RowColor.assign(FirstReservation, 0);
        g.Selected.assign(FirstReservation, 0);
        g.Indent.assign(FirstReservation, 0);
        g.Marks = QString(FirstReservation, QChar(0));
        g.TreeFlags = QString(FirstReservation, QChar(0));
        return;
    }
    const qint64 u = qint64(g.RowStart.size()) - 1;
    if (g.Marks.size() < u + 201)
        g.Marks.append(QString(u + 201 - g.Marks.size(), QChar(0)));
    if (g.TreeFlags.size() < u + 201)
        g.TreeFlags.append(QString(u + 201 - g.TreeFlags.size(), QChar(0)));
    const size_t size = size_t(u + ReserveStep + 1);
    g.RowStart.resize(size, 0);
    g.RowColor.resize(size, 0);
    g.Selected.resize(size, 0);
    g.Indent.resize(size, 0);
}

void GridAddRow(GridRec& g, const QString& text, quint8 colour) {
    if (g.RowStart.empty() || qint64(g.RowStart.size()) - 1 < qint64(g.RowCount) + 1)
        GridReserve(g);
    qint64 p = g.RowStart[g.RowCount];
    if (p == 0) {
        const qint64 from = g.RowCount > 0 ? qint64(g.RowStart[g.RowCount - 1]) + 1 : 1;
        p = GridEndMarker(g, from);
        if (p == 0)
            p = g.Text.size() + 1;
    }
    const qint64 length = text.size();
    ensureRoom(g, p + length + 2);
    char16_t* data = reinterpret_cast<char16_t*>(g.Text.data());
    data[p - 1] = RowSep;
    std::memcpy(data + p, text.constData(), size_t(length) * sizeof(char16_t));
    const qint64 e = p + 1 + length;
    data[e - 1] = EndMark;
    g.RowStart[g.RowCount] = qint32(p);
    g.RowStart[g.RowCount + 1] = qint32(e);
    g.RowColor[g.RowCount] = colour;
    ++g.RowCount;
}

void GridSetCell(GridRec& g, platform::Surface* surface, int col, int row, const QString& text) {
    if (row > g.RowCount || row < 0) {
        platform::beep();
        return;
    }
    // The row at RowCount does not exist: there is nothing to replace.
    if (row == g.RowCount || col < 0 || g.RowStart.empty())
        return;
    qint64 z = GridEndMarker(g);
    if (z == 0)
        z = g.Text.size() + 1;
    qint64 s = g.RowStart[row];
    if (s < 1 || s >= z)
        return;
    const char16_t* data = reinterpret_cast<const char16_t*>(g.Text.constData());
    for (int k = 0; k < col; ++k) {
        qint64 next = s + 1;
        while (next < z && data[next - 1] != CellSep && data[next - 1] != RowSep)
            ++next;
        // A column the row does not have: changing a cell of another row would corrupt it.
        if (next >= z || data[next - 1] != CellSep)
            return;
        s = next;
    }
    qint64 c = s + 1;
    while (c < z && data[c - 1] != CellSep && data[c - 1] != RowSep)
        ++c;
    const qint64 oldLength = c - s - 1;
    const qint64 newLength = text.size();

    ensureRoom(g, z + newLength);
    char16_t* out = reinterpret_cast<char16_t*>(g.Text.data());
    const qint64 size = g.Text.size();
    if (oldLength != newLength) {
        // Move everything from c to the end of Text so that it starts at s + 1 + newLength;
        // characters that fall off the end are free space.
        const qint64 target = s + 1 + newLength;
        const qint64 count = std::min(size - (c - 1), size - (target - 1));
        if (count > 0)
            std::memmove(out + target - 1, out + c - 1, size_t(count) * sizeof(char16_t));
    }
    std::memcpy(out + s, text.constData(), size_t(newLength) * sizeof(char16_t));

    // Re-index the rows after this one up to the end marker.
    const qint64 end = GridEndMarker(g, g.RowStart[row]);
    const qint64 stop = end == 0 ? size + 1 : end;
    int r = row;
    for (qint64 pos = qint64(g.RowStart[row]) + 1; pos < stop; ++pos) {
        if (out[pos - 1] == RowSep) {
            ++r;
            reserveFor(g, r + 1);
            out = reinterpret_cast<char16_t*>(g.Text.data());
            g.RowStart[r] = qint32(pos);
        }
    }
    reserveFor(g, r + 1);
    g.RowStart[r + 1] = qint32(stop);

    if (surface && row >= g.TopRow && row < g.TopRow + g.PageRows)
        GridDrawCell(g, *surface, col, row);
}

QString GridCell(const GridRec& g, int col, int row) {
    if (row < 0 || row >= g.RowCount || col < 0)
        return QString();
    const qint64 from = qint64(g.RowStart[row]) + 1;
    const qint64 to = qint64(g.RowStart[row + 1]) - 1;
    if (to < from)
        return QString();
    const QStringView rowText = QStringView(g.Text).mid(from - 1, to - from + 1);
    qsizetype start = 0;
    for (int k = 0; k < col; ++k) {
        const qsizetype sep = rowText.indexOf(QChar(CellSep), start);
        if (sep < 0)
            return QString();
        start = sep + 1;
    }
    const qsizetype sep = rowText.indexOf(QChar(CellSep), start);
    return (sep < 0 ? rowText.mid(start) : rowText.mid(start, sep - start)).toString();
}

QString GridRowText(const GridRec& g, int row) {
    if (row < 0 || row >= g.RowCount)
        return QString();
    const qint64 from = qint64(g.RowStart[row]) + 1;
    const qint64 to = qint64(g.RowStart[row + 1]) - 1;
    if (to < from)
        return QString();
    return g.Text.mid(from - 1, to - from + 1);
}

void GridReindex(GridRec& g) {
    const qint64 z = GridEndMarker(g);
    if (g.RowStart.empty())
        GridReserve(g);
    int count = 0;
    if (z > 0) {
        const char16_t* data = reinterpret_cast<const char16_t*>(g.Text.constData());
        for (qint64 pos = 1; pos < z; ++pos) {
            if (data[pos - 1] == RowSep) {
                reserveFor(g, count + 1);
                g.RowStart[count++] = qint32(pos);
            }
        }
    }
    reserveFor(g, count);
    g.RowStart[count] = qint32(z);
    g.RowCount = count;
}

int GridRowAtPos(const GridRec& g, qint64 pos) {
    if (g.RowCount <= 0)
        return 0;
    // RowStart[1..RowCount] is strictly increasing: the first entry above pos ends the row.
    const auto begin = g.RowStart.begin() + 1;
    const auto end = g.RowStart.begin() + g.RowCount + 1;
    const auto it = std::upper_bound(begin, end, pos, [](qint64 p, qint32 start) { return p < start; });
    return int(it - begin);
}

} // namespace grid
