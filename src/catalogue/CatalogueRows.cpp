#include "catalogue/CatalogueRows.h"

#include "catalogue/Catalogue.h"
#include "catalogue/Separators.h"

#include <cstring>
#include <vector>

namespace catalogue {

using namespace sep;

RowCells cellsOfRow(QStringView row) {
    RowCells cells;
    const qsizetype a = row.indexOf(C2);
    if (a < 0) {
        cells.title = row;
        return cells;
    }
    cells.hasCellSeparator = true;
    cells.title = row.left(a);
    const qsizetype b = row.indexOf(C2, a + 1);
    if (b < 0) {
        cells.address = row.mid(a + 1);
    } else {
        cells.address = row.mid(a + 1, b - a - 1);
        cells.file = row.mid(b + 1);
    }
    return cells;
}

QList<RowCells> splitRows(const QString& rowText) {
    QList<RowCells> rows;
    forEachRow(rowText, [&](const RowCells& cells) {
        rows.append(cells);
        return true;
    });
    return rows;
}

namespace {

// A part of the row text to be replaced: [from, to) becomes `text`.
struct Replacement {
    qsizetype from;
    qsizetype to;
    QString text;
};

// Applies the replacements (in ascending order, not overlapping) to the first `end` characters
// of `text` within the text itself, which then ends in NUL there; a second text of that size is
// never made. The parts kept in between move by the growth of the replacements before them: those
// that move on are moved from the last one back, then those that move back from the first one on,
// so no part is written over before it has moved. The replacements go into the gaps last.
void replaceInPlace(QString& text, qsizetype end, const std::vector<Replacement>& replacements) {
    struct Kept {
        qsizetype from;
        qsizetype to;
        qsizetype shift;
    };
    std::vector<Kept> kept;
    kept.reserve(replacements.size() + 1);
    qsizetype shift = 0;
    qsizetype at = 0;
    for (const Replacement& r : replacements) {
        if (r.from > at)
            kept.push_back({at, r.from, shift});
        shift += r.text.size() - (r.to - r.from);
        at = r.to;
    }
    if (end > at)
        kept.push_back({at, end, shift});
    const qsizetype newEnd = end + shift;
    if (newEnd + 1 > text.size())
        text.resize(newEnd + 1);
    QChar* d = text.data();
    const auto move = [d](const Kept& k) {
        std::memmove(static_cast<void*>(d + k.from + k.shift), d + k.from, size_t(k.to - k.from) * sizeof(QChar));
    };
    for (auto k = kept.crbegin(); k != kept.crend(); ++k)
        if (k->shift > 0)
            move(*k);
    for (const Kept& k : kept)
        if (k.shift < 0)
            move(k);
    shift = 0;
    for (const Replacement& r : replacements) {
        std::copy(r.text.cbegin(), r.text.cend(), d + r.from + shift);
        shift += r.text.size() - (r.to - r.from);
    }
    d[newEnd] = NUL;
    text.resize(newEnd + 1);
}

} // namespace

void replaceTitlesAndAddresses(Catalogue& catalogue, const QHash<int, std::pair<QString, QString>>& changes) {
    if (changes.isEmpty())
        return;
    // Every row is written as C8 title C2 address C2 file: a changed row with its new cells, a
    // row with a single C2 given its second. Anything before the first row goes. The rows in
    // between stay where they are in the text, moved only as far as the rows before them grew.
    QString& rowText = catalogue.rowText;
    qsizetype end = rowText.indexOf(NUL);
    if (end < 0)
        end = rowText.size();
    std::vector<Replacement> replacements;
    {
        const QStringView text = QStringView(rowText).left(end);
        qsizetype start = text.indexOf(C8);
        if (start != 0)
            replacements.push_back({0, start < 0 ? end : start, QString()});
        for (int r = 0; start >= 0; ++r) {
            const qsizetype next = text.indexOf(C8, start + 1);
            const qsizetype rowEnd = next < 0 ? text.size() : next;
            const QStringView row = text.mid(start + 1, rowEnd - start - 1);
            const auto it = changes.constFind(r);
            const RowCells cells = cellsOfRow(row);
            // Without a second C2 the address runs to the end of the row.
            const bool secondSeparatorMissing =
                cells.hasCellSeparator && cells.address.data() + cells.address.size() == row.data() + row.size();
            if (it != changes.cend() || secondSeparatorMissing) {
                QString out;
                out += C8;
                out += it != changes.cend() ? QStringView(it->first) : cells.title;
                if (cells.hasCellSeparator || it != changes.cend()) {
                    out += C2;
                    out += it != changes.cend() ? QStringView(it->second) : cells.address;
                    out += C2;
                    out += cells.file;
                }
                replacements.push_back({start, rowEnd, std::move(out)});
            }
            start = next;
        }
    }
    replaceInPlace(rowText, end, replacements);
}

int rowCapacity(int rows) {
    return (rows + 1 + 99) / 100 * 100;
}

} // namespace catalogue
