#include "presentation/SortList.h"

#include "catalogue/Catalogue.h"
#include "grid/GridRec.h"
#include "presentation/ListRows.h"
#include "presentation/UrlOrder.h"
#include "util/ListBoxOrder.h"
#include "util/Parallel.h"
#include "util/ParallelSort.h"

#include <QDateTime>
#include <QtEndian>

#include <algorithm>
#include <vector>

namespace presentation {

namespace {

// 100 ns units between 1601-01-01 and 1970-01-01.
constexpr qint64 kFileTimeEpochOffsetMs = 11644473600000LL;

QString hex(int value, int digits) {
    return QStringLiteral("%1").arg(value, digits, 16, QChar(u'0')).toUpper();
}

// Cell `cell` of a catalogue row, a view into the row text (which the sort does not change).
QStringView cellOf(const catalogue::Catalogue& catalogue, const CatalogueSpans& spans, int row, int cell) {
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
    return sep < 0 ? text.mid(from) : text.mid(from, sep - from);
}

QStringView withoutLeadingBlanks(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == u' ')
        ++i;
    return text.mid(i);
}

// The catalogue rows in the list-box order of their texts (see util::listBoxOrder).
std::vector<int> rowsInListBoxOrder(const std::vector<QStringView>& texts, const std::vector<int>& rows) {
    const std::vector<quint32> order = util::listBoxOrder(texts);
    std::vector<int> sorted;
    sorted.reserve(order.size());
    for (const quint32 i : order)
        sorted.push_back(rows[i]);
    return sorted;
}

// The date key of dateSortKey as 16 bytes of ASCII, zero bytes after its end, read as two
// big-endian numbers, so that comparing the numbers compares the key texts. The key's
// characters are digits and upper-case letters A to F, which the list box orders as their
// codes do, a shorter key before a longer one with the same start; equal keys are equal texts.
struct DateKey {
    quint64 high = 0;
    quint64 low = 0;
    quint32 index = 0;
};

// The proleptic Gregorian date of a day count from 1970-01-01 (H. Hinnant's civil_from_days).
void civilFromDays(qint64 days, qint64& year, int& month, int& day) {
    days += 719468;
    const qint64 era = (days >= 0 ? days : days - 146096) / 146097;
    const qint64 dayOfEra = days - era * 146097;
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 mp = (5 * dayOfYear + 2) / 153;
    day = int(dayOfYear - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

DateKey dateKeyOf(quint64 fileTime, quint32 index) {
    const qint64 ms = qint64(fileTime / 10000) - kFileTimeEpochOffsetMs;
    constexpr qint64 DayMs = 86400000;
    const qint64 days = ms >= 0 ? ms / DayMs : -((-ms + DayMs - 1) / DayMs);
    const qint64 seconds = (ms - days * DayMs) / 1000;
    qint64 year = 0;
    int month = 0;
    int day = 0;
    civilFromDays(days, year, month, day);
    char text[16] = {};
    int at = 0;
    const auto put = [&](quint64 value, int digits) {
        int needed = 1;
        for (quint64 v = value >> 4; v != 0; v >>= 4)
            ++needed;
        for (int d = std::max(digits, needed) - 1; d >= 0; --d)
            text[at++] = "0123456789ABCDEF"[(value >> (4 * d)) & 0xF];
    };
    put(quint64(year * 16 + month), 4);
    put(quint64(day), 2);
    put(quint64(seconds / 3600), 2);
    put(quint64(seconds / 60 % 60), 2);
    put(quint64(seconds % 60), 2);
    return DateKey{qFromBigEndian<quint64>(text), qFromBigEndian<quint64>(text + 8), index};
}

// The catalogue rows newest first by their date keys, equal keys in list order.
std::vector<int> rowsNewestFirst(const catalogue::Catalogue& catalogue, const std::vector<int>& rows) {
    std::vector<DateKey> keys(rows.size());
    util::runInParallel(qsizetype(keys.size() + 65535) / 65536, 8, [&](qsizetype part) {
        const size_t from = size_t(part) * 65536;
        const size_t to = std::min(keys.size(), from + 65536);
        for (size_t i = from; i < to; ++i) {
            const int e = rows[i];
            keys[i] = dateKeyOf(e >= 0 && e < catalogue.fileDates.size() ? catalogue.fileDates.at(e) : 0, quint32(i));
        }
    });
    util::sortInParallel(keys, [](const DateKey& a, const DateKey& b) {
        if (a.high != b.high)
            return a.high > b.high;
        if (a.low != b.low)
            return a.low > b.low;
        return a.index < b.index;
    });
    std::vector<int> sorted;
    sorted.reserve(keys.size());
    for (const DateKey& k : keys)
        sorted.push_back(rows[k.index]);
    return sorted;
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
    std::vector<QStringView> texts;
    std::vector<int> keyed; // the catalogue row of each text
    std::vector<int> rows;

    if (mode == SortFirstLevelTitle) {
        // Rows before the first level-1 row have no group; they stay in front as one.
        int first = 0;
        while (first < spans.count() && catalogueLevel(catalogue, first) != 1)
            ++first;
        for (int e = first; e < spans.count(); ++e)
            if (catalogueLevel(catalogue, e) == 1) {
                texts.push_back(withoutLeadingBlanks(cellOf(catalogue, spans, e, 0)));
                keyed.push_back(e);
            }
        const std::vector<int> groups = rowsInListBoxOrder(texts, keyed);
        rows.reserve(size_t(spans.count()));
        for (int e = 0; e < first; ++e)
            rows.push_back(e);
        for (const int group : groups) {
            rows.push_back(group);
            for (int e = group + 1; e < spans.count() && catalogueLevel(catalogue, e) != 1; ++e)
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
    keyed.reserve(size_t(g.RowCount));
    if (mode != SortDate)
        texts.reserve(size_t(g.RowCount));
    for (int r = 0; r < g.RowCount; ++r) {
        const int e = catalogue.catalogueRowOf(r);
        switch (mode) {
        case SortTitle:
            texts.push_back(withoutLeadingBlanks(cellOf(catalogue, spans, e, 0)));
            keyed.push_back(e);
            break;
        case SortDate:
            keyed.push_back(e);
            break;
        default: {
            const QStringView name = cellOf(catalogue, spans, e, 2);
            if (name.isEmpty()) {
                unnamed.push_back(e);
            } else {
                texts.push_back(name);
                keyed.push_back(e);
            }
        }
        }
    }
    rows = mode == SortDate ? rowsNewestFirst(catalogue, keyed) : rowsInListBoxOrder(texts, keyed);
    rows.insert(rows.end(), unnamed.begin(), unnamed.end());
    copyCatalogueRows(g, catalogue, spans, rows, looks, false);
    g.TreeFlags.fill(QChar(0));
}

} // namespace presentation
