/*
 * Rebuilds the page list from chosen catalogue rows. The spans locate each row's text, and the
 * copy uses them to size the buffers, lay out the rows and fill in texts, marks, colours and
 * indents. Spans are plain indexes into rowText, so they must be taken anew once that text
 * changes. Storage is grown and every target position is fixed before the parallel part starts;
 * the end marker and RowCount are set last.
 */
#include "presentation/ListRows.h"

#include "catalogue/Catalogue.h"
#include "grid/GridRec.h"
#include "grid/RowStore.h"
#include "util/Parallel.h"

#include <algorithm>
#include <cstring>

namespace presentation {

CatalogueSpans catalogueSpans(const catalogue::Catalogue& catalogue) {
    CatalogueSpans spans;
    spans.starts = catalogue.rowStarts();
    spans.end = catalogue.rowText.indexOf(QChar(0));
    if (spans.end < 0)
        spans.end = catalogue.rowText.size();
    return spans;
}

int catalogueLevel(const catalogue::Catalogue& catalogue, int row) {
    return row >= 0 && row < catalogue.levels.size() ? catalogue.levels.at(row).unicode() : 0;
}

void copyCatalogueRows(grid::GridRec& g, catalogue::Catalogue& catalogue, const CatalogueSpans& spans,
                       const std::vector<int>& rows, const catalogue::LevelLookOptions& looks, bool keepLevels) {
    const int n = int(rows.size());
    qsizetype total = 0;
    for (int e : rows)
        if (e >= 0 && e < spans.count())
            total += spans.rowEnd(e) - spans.starts.at(e);
    while (g.Text.size() < total + 256)
        g.Text.append(QString(65536, QChar(0)));
    if (g.RowStart.empty())
        grid::GridReserve(g);
    // One slot more than the rows is needed, because RowStart also holds the position just past
    // the last row.
    while (g.capacity() < n + 1)
        grid::GridReserve(g);
    const qsizetype capacity = g.capacity();
    if (g.Marks.size() < capacity)
        g.Marks.append(QString(capacity - g.Marks.size(), QChar(0)));
    if (g.TreeFlags.size() < capacity)
        g.TreeFlags.append(QString(capacity - g.TreeFlags.size(), QChar(0)));
    if (catalogue.order.size() < n)
        catalogue.order.resize(n);

    // Where each listed row goes, found first, so that the rows can then be copied by several
    // threads, each a stretch of them; a catalogue row that does not exist is skipped.
    std::vector<int> listed;
    listed.reserve(rows.size());
    std::vector<qint32> positions;
    positions.reserve(rows.size() + 1);
    // Positions count from 1. Rows of 5 and 3 characters get 1 and 6; the closing entry 9 gives
    // the second row its length and puts the end marker at text[8].
    qint32 pos = 1;
    for (int e : rows) {
        if (e < 0 || e >= spans.count())
            continue;
        listed.push_back(e);
        positions.push_back(pos);
        pos += qint32(spans.rowEnd(e) - spans.starts.at(e));
    }
    positions.push_back(pos);
    const int count = int(listed.size());

    // data() can detach a shared string, so the pointers are taken once, after the last resize and
    // before the threads write through them.
    QChar* text = g.Text.data();
    QChar* marks = g.Marks.data();
    qint32* order = catalogue.order.data();
    const QChar* source = catalogue.rowText.constData();
    constexpr int Stretch = 65536;
    // 65537 rows make two parts, the second with a single row. Parts write disjoint indexes, so
    // they need no lock.
    util::runInParallel((count + Stretch - 1) / Stretch, 8, [&](qsizetype part) {
        const int from = int(part) * Stretch;
        const int to = std::min(count, from + Stretch);
        for (int i = from; i < to; ++i) {
            const int e = listed[size_t(i)];
            g.RowStart[size_t(i)] = positions[size_t(i)];
            std::memcpy(text + positions[size_t(i)] - 1, source + spans.starts.at(e),
                        size_t(positions[size_t(i) + 1] - positions[size_t(i)]) * sizeof(QChar));
            order[i] = e;
            // states may be shorter than the catalogue; rows past its end get mark 0.
            marks[i] = e < catalogue.states.size() ? catalogue.states.at(e) : QChar(0);
            const int level = catalogueLevel(catalogue, e);
            g.RowColor[size_t(i)] = catalogue::levelColour(level, looks);
            g.Indent[size_t(i)] = keepLevels ? catalogue::levelIndent(level, looks) : qint16(looks.indentBase);
        }
    });
    text[pos - 1] = QChar(0);
    g.RowStart[size_t(count)] = pos;
    g.RowCount = count;
}

} // namespace presentation
