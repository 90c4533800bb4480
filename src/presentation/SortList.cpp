#include "presentation/SortList.h"

#include "catalogue/Catalogue.h"
#include "grid/GridRec.h"
#include "presentation/ListRows.h"
#include "presentation/UrlOrder.h"
#include "util/Collation.h"
#include "util/FreeStorage.h"
#include "util/ParallelSort.h"

#include <QDateTime>

#include <algorithm>
#include <numeric>
#include <vector>

namespace presentation {

namespace {

// 100 ns units between 1601-01-01 and 1970-01-01.
constexpr qint64 kFileTimeEpochOffsetMs = 11644473600000LL;

QString hex(int value, int digits) {
    return QStringLiteral("%1").arg(value, digits, 16, QChar(u'0')).toUpper();
}

// Cell `cell` of a catalogue row, read straight from the row text.
QString cellOf(const catalogue::Catalogue& catalogue, const CatalogueSpans& spans, int row, int cell) {
    if (row < 0 || row >= spans.count())
        return {};
    const QStringView text =
        QStringView(catalogue.rowText).mid(spans.starts.at(row) + 1, spans.rowEnd(row) - spans.starts.at(row) - 1);
    qsizetype from = 0;
    for (int c = 0; c < cell; ++c) {
        const qsizetype sep = text.indexOf(QChar(2), from);
        if (sep < 0)
            return {};
        from = sep + 1;
    }
    const qsizetype sep = text.indexOf(QChar(2), from);
    return (sep < 0 ? text.mid(from) : text.mid(from, sep - from)).toString();
}

QString withoutLeadingBlanks(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == u' ')
        ++i;
    return text.mid(i);
}

struct Item {
    QString text;
    int row;
};

// Sorts the items in list-box order: the collator's key, then the exact text, then the order
// they were added in. With descending the keys are reversed but equal keys keep their order.
void sortItems(std::vector<Item>& items, bool descending) {
    std::vector<QString> texts;
    texts.reserve(items.size());
    for (const Item& item : items)
        texts.push_back(item.text);
    const util::PackedSortKeys keys = util::listBoxSortKeys(texts);
    util::freeStorage(texts);
    std::vector<size_t> index(items.size());
    std::iota(index.begin(), index.end(), size_t(0));
    util::stableSortInParallel(index, [&items, &keys, descending](size_t a, size_t b) {
        int r = util::compareSortKeys(keys.at(qsizetype(a)), keys.at(qsizetype(b)));
        if (r == 0)
            r = QString::compare(items[a].text, items[b].text, Qt::CaseSensitive);
        return descending ? r > 0 : r < 0;
    });
    std::vector<Item> sorted;
    sorted.reserve(items.size());
    for (size_t i : index)
        sorted.push_back(std::move(items[i]));
    items = std::move(sorted);
}

void addItem(std::vector<Item>& items, QString text, int row) {
    items.push_back(Item{std::move(text), row});
}

} // namespace

QString dateSortKey(quint64 fileTime) {
    const qint64 ms = qint64(fileTime / 10000) - kFileTimeEpochOffsetMs;
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    const QDate d = t.date();
    const QTime h = t.time();
    return hex(d.year() * 16 + d.month(), 4) + hex(d.day(), 2) + hex(h.hour(), 2) + hex(h.minute(), 2) +
           hex(h.second(), 2);
}

void SortList(grid::GridRec& g, catalogue::Catalogue& catalogue, const catalogue::LevelLookOptions& looks, int mode) {
    if (mode != SortTitle && mode != SortDate && mode != SortFileName && mode != SortFirstLevelTitle)
        return;
    const CatalogueSpans spans = catalogueSpans(catalogue);
    std::vector<Item> items;
    std::vector<int> rows;

    if (mode == SortFirstLevelTitle) {
        // Rows before the first level-1 row have no group; they stay in front as one.
        int first = 0;
        while (first < spans.count() && catalogueLevel(catalogue, first) != 1)
            ++first;
        for (int e = first; e < spans.count(); ++e)
            if (catalogueLevel(catalogue, e) == 1)
                addItem(items, withoutLeadingBlanks(cellOf(catalogue, spans, e, 0)), e);
        sortItems(items, false);
        rows.reserve(size_t(spans.count()));
        for (int e = 0; e < first; ++e)
            rows.push_back(e);
        for (const Item& item : items) {
            rows.push_back(item.row);
            for (int e = item.row + 1; e < spans.count() && catalogueLevel(catalogue, e) != 1; ++e)
                rows.push_back(e);
        }
        copyCatalogueRows(g, catalogue, spans, rows, looks, true);
        if (g.TreeLines)
            ComputeTreeFlags(g, catalogue);
        else
            g.TreeFlags.fill(QChar(0));
        return;
    }

    // Rows without a file name follow the named rows in file-name order, in list order: no
    // text key sorts after every name (CJK ideographs, Hangul and the like sort after any
    // choice of filler), so they are kept out of the sorting instead.
    std::vector<int> unnamed;
    items.reserve(size_t(g.RowCount));
    for (int r = 0; r < g.RowCount; ++r) {
        const int e = catalogue.catalogueRowOf(r);
        switch (mode) {
        case SortTitle:
            addItem(items, withoutLeadingBlanks(cellOf(catalogue, spans, e, 0)), e);
            break;
        case SortDate:
            addItem(items, dateSortKey(e >= 0 && e < catalogue.fileDates.size() ? catalogue.fileDates.at(e) : 0), e);
            break;
        default: {
            const QString name = cellOf(catalogue, spans, e, 2);
            if (name.isEmpty())
                unnamed.push_back(e);
            else
                addItem(items, name, e);
        }
        }
    }
    sortItems(items, mode == SortDate);
    rows.reserve(items.size() + unnamed.size());
    for (const Item& item : items)
        rows.push_back(item.row);
    rows.insert(rows.end(), unnamed.begin(), unnamed.end());
    copyCatalogueRows(g, catalogue, spans, rows, looks, false);
    g.TreeFlags.fill(QChar(0));
}

} // namespace presentation
