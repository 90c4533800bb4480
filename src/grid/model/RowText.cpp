#include "grid/model/RowText.h"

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
void ensureRoom(GridRows& g, qint64 needed) {
    while (needed > g.Text.size() - FreeMargin)
        g.Text.append(QString(GrowStep, QChar(0)));
}

// Makes sure RowStart (and the other per-row arrays) has an entry `index`.
void reserveFor(GridRows& g, qint64 index) {
    while (index >= g.capacity())
        GridReserve(g);
}

} // namespace

qint64 GridEndMarker(const GridRows& g, qint64 from) {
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

void GridReserve(GridRows& g) {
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

void GridAddRow(GridRows& g, const QString& text, quint8 colour) {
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

namespace {

// The end marker as the index knows it: RowStart[RowCount] when it holds a code 0 behind the
// last row's code 8, as every writer of the store leaves it; 0 when the index does not describe
// Text (the owner edited Text and has not re-indexed yet).
qint64 indexedEnd(const GridRows& g) {
    if (g.RowCount <= 0 || g.capacity() <= g.RowCount)
        return 0;
    const qint64 z = g.RowStart[g.RowCount];
    const qint64 last = g.RowStart[g.RowCount - 1];
    if (z <= last || last < 1 || g.at(last) != RowSep || z > g.Text.size() || g.at(z) != EndMark)
        return 0;
    return z;
}

// One cell to replace: the old cell is the characters s + 1 .. c - 1 of Text.
struct CellSpan {
    int col = 0;
    int row = 0;
    qint64 s = 0;
    qint64 c = 0;
    QString text;
    qint64 delta() const { return text.size() - (c - s - 1); }
};

// Finds cell col of row in a Text whose end marker is at z: s is the separator in front of the
// cell (the row's code 8 for column 0), c the first code 2, code 8 or z after s. False when
// the row does not start before z or does not have the column: writing there would change
// another row's cell.
bool locateCell(const GridRows& g, qint64 z, int col, int row, qint64& s, qint64& c) {
    s = g.RowStart[row];
    if (s < 1 || s >= z)
        return false;
    const char16_t* data = reinterpret_cast<const char16_t*>(g.Text.constData());
    const auto cellEnd = [&](qint64 from) {
        qint64 p = from + 1;
        while (p < z && data[p - 1] != CellSep && data[p - 1] != RowSep)
            ++p;
        return p;
    };
    for (int k = 0; k < col; ++k) {
        const qint64 next = cellEnd(s);
        if (next >= z || data[next - 1] != CellSep)
            return false;
        s = next;
    }
    c = cellEnd(s);
    return true;
}

// Writes the spans (in Text order, not overlapping) into Text whose end marker is at z and
// shifts the row index behind them. Everything between two replaced cells moves once by the
// sum of the length changes before it: pieces that move left are moved first, from the left,
// then the pieces that move right, from the right, so no piece overwrites one not yet moved.
// Cost: proportional to the text behind the first changed cell when a length changes, to the
// replaced cells otherwise, plus one pass over the later RowStart entries.
void writeSpans(GridRows& g, const std::vector<CellSpan>& spans, qint64 z) {
    char16_t* out = reinterpret_cast<char16_t*>(g.Text.data());
    const size_t n = spans.size();
    std::vector<qint64> shift(n); // shift of the piece that follows span i
    qint64 total = 0;
    for (size_t i = 0; i < n; ++i) {
        total += spans[i].delta();
        shift[i] = total;
    }
    const bool moves = std::any_of(shift.begin(), shift.end(), [](qint64 d) { return d != 0; });
    if (moves) {
        // Piece i runs from span i's c up to the next span's s, the last one through z.
        const auto pieceEnd = [&](size_t i) { return i + 1 < n ? spans[i + 1].s : z; };
        const auto move = [&](size_t i) {
            const qint64 from = spans[i].c;
            const qint64 count = pieceEnd(i) - from + 1;
            if (shift[i] != 0 && count > 0)
                std::memmove(out + from - 1 + shift[i], out + from - 1, size_t(count) * sizeof(char16_t));
        };
        for (size_t i = 0; i < n; ++i)
            if (shift[i] < 0)
                move(i);
        for (size_t i = n; i-- > 0;)
            if (shift[i] > 0)
                move(i);
    }
    qint64 before = 0; // sum of the length changes in front of span i
    for (size_t i = 0; i < n; ++i) {
        const CellSpan& span = spans[i];
        std::memcpy(out + span.s + before, span.text.constData(), size_t(span.text.size()) * sizeof(char16_t));
        before = shift[i];
    }
    if (!moves)
        return;
    // The rows behind a changed row begin later or earlier by the changes in front of them.
    size_t k = 0;
    qint64 offset = 0;
    for (int r = spans.front().row + 1; r <= g.RowCount; ++r) {
        while (k < n && spans[k].row < r)
            offset = shift[k++];
        g.RowStart[r] = qint32(g.RowStart[r] + offset);
    }
}

// GridSetCell for a store whose index does not describe Text: the end marker is searched and
// the rows after the changed one are found again by their code 8.
bool setCellByScan(GridRows& g, int col, int row, const QString& text) {
    qint64 z = GridEndMarker(g);
    if (z == 0)
        z = g.Text.size() + 1;
    qint64 s = 0;
    qint64 c = 0;
    if (!locateCell(g, z, col, row, s, c))
        return false;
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
    return true;
}

// A cell GridSetCellText writes: a row of the store and a column that is not negative.
bool acceptsCell(const GridRows& g, int col, int row) {
    return row >= 0 && row < g.RowCount && col >= 0 && !g.RowStart.empty();
}

} // namespace

bool GridSetCellText(GridRows& g, int col, int row, const QString& text) {
    if (!acceptsCell(g, col, row))
        return false;
    const qint64 z = indexedEnd(g);
    if (z == 0)
        return setCellByScan(g, col, row, text);
    std::vector<CellSpan> spans(1);
    CellSpan& span = spans.front();
    if (!locateCell(g, z, col, row, span.s, span.c))
        return false;
    span.col = col;
    span.row = row;
    span.text = text;
    ensureRoom(g, z + text.size());
    writeSpans(g, spans, z);
    return true;
}

std::vector<std::pair<int, int>> GridSetCellTexts(GridRows& g, const std::vector<CellChange>& changes) {
    std::vector<std::pair<int, int>> written;
    const qint64 z = indexedEnd(g);
    if (z == 0) {
        for (const CellChange& change : changes)
            if (GridSetCellText(g, change.col, change.row, change.text))
                written.emplace_back(change.col, change.row);
        return written;
    }
    // The last change of each cell, in Text order.
    std::vector<size_t> order;
    order.reserve(changes.size());
    for (size_t i = 0; i < changes.size(); ++i)
        if (acceptsCell(g, changes[i].col, changes[i].row))
            order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return std::pair(changes[a].row, changes[a].col) < std::pair(changes[b].row, changes[b].col);
    });
    std::vector<CellSpan> spans;
    spans.reserve(order.size());
    qint64 growth = 0;
    qint64 longest = 0;
    for (size_t k = 0; k < order.size(); ++k) {
        const CellChange& change = changes[order[k]];
        if (k + 1 < order.size() && changes[order[k + 1]].row == change.row && changes[order[k + 1]].col == change.col)
            continue; // a later change of the same cell wins
        CellSpan span;
        if (!locateCell(g, z, change.col, change.row, span.s, span.c))
            continue;
        span.col = change.col;
        span.row = change.row;
        span.text = change.text;
        growth += span.delta();
        longest = std::max<qint64>(longest, span.text.size());
        spans.push_back(std::move(span));
    }
    if (spans.empty())
        return written;
    ensureRoom(g, z + std::max<qint64>(growth, 0) + longest);
    writeSpans(g, spans, z);
    for (const CellSpan& span : spans)
        written.emplace_back(span.col, span.row);
    return written;
}

QString GridCell(const GridRows& g, int col, int row) {
    return GridCellView(g, col, row).toString();
}

QStringView GridCellView(const GridRows& g, int col, int row) {
    if (row < 0 || row >= g.RowCount || col < 0)
        return {};
    const qint64 from = qint64(g.RowStart[row]) + 1;
    const qint64 to = qint64(g.RowStart[row + 1]) - 1;
    if (to < from)
        return {};
    const QStringView rowText = QStringView(g.Text).mid(from - 1, to - from + 1);
    qsizetype start = 0;
    for (int k = 0; k < col; ++k) {
        const qsizetype sep = rowText.indexOf(QChar(CellSep), start);
        if (sep < 0)
            return {};
        start = sep + 1;
    }
    const qsizetype sep = rowText.indexOf(QChar(CellSep), start);
    return sep < 0 ? rowText.mid(start) : rowText.mid(start, sep - start);
}

QString GridRowText(const GridRows& g, int row) {
    if (row < 0 || row >= g.RowCount)
        return QString();
    const qint64 from = qint64(g.RowStart[row]) + 1;
    const qint64 to = qint64(g.RowStart[row + 1]) - 1;
    if (to < from)
        return QString();
    return g.Text.mid(from - 1, to - from + 1);
}

void GridReindex(GridRows& g) {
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

int GridRowAtPos(const GridRows& g, qint64 pos) {
    if (g.RowCount <= 0)
        return 0;
    // RowStart[1..RowCount] is strictly increasing: the first entry above pos ends the row.
    const auto begin = g.RowStart.begin() + 1;
    const auto end = g.RowStart.begin() + g.RowCount + 1;
    const auto it = std::upper_bound(begin, end, pos, [](qint64 p, qint32 start) { return p < start; });
    return int(it - begin);
}

} // namespace grid
