#include "presentation/ListRows.h"

#include "catalogue/Catalogue.h"
#include "grid/GridRec.h"
#include "grid/RowStore.h"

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
    while (g.capacity() < n + 1)
        grid::GridReserve(g);
    const qsizetype capacity = g.capacity();
    if (g.Marks.size() < capacity)
        g.Marks.append(QString(capacity - g.Marks.size(), QChar(0)));
    if (g.TreeFlags.size() < capacity)
        g.TreeFlags.append(QString(capacity - g.TreeFlags.size(), QChar(0)));
    if (catalogue.order.size() < n)
        catalogue.order.resize(n);

    QChar* text = g.Text.data();
    const QChar* source = catalogue.rowText.constData();
    qsizetype pos = 1;
    int i = 0;
    for (int e : rows) {
        if (e < 0 || e >= spans.count())
            continue;
        const qsizetype from = spans.starts.at(e);
        const qsizetype length = spans.rowEnd(e) - from;
        g.RowStart[i] = qint32(pos);
        std::memcpy(text + pos - 1, source + from, size_t(length) * sizeof(QChar));
        pos += length;
        catalogue.order[i] = e;
        g.Marks[i] = e < catalogue.states.size() ? catalogue.states.at(e) : QChar(0);
        const int level = catalogueLevel(catalogue, e);
        g.RowColor[i] = catalogue::levelColour(level, looks);
        g.Indent[i] = keepLevels ? catalogue::levelIndent(level, looks) : qint16(looks.indentBase);
        ++i;
    }
    text[pos - 1] = QChar(0);
    g.RowStart[i] = qint32(pos);
    g.RowCount = i;
}

} // namespace presentation
