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

// A cell of a replacement row: the text of a change, or a row's own cell copied aside.
struct Piece {
    const QChar* change = nullptr; // the change's text; null: [start, start + length) of the copies
    qsizetype start = 0;
    qsizetype length = 0;
};

// A part of the row text to be replaced: [from, to) becomes C8 title, with `cells` C2 address
// C2 file after it, or nothing when `row` is not set. The replacement rows are not made as
// texts of their own (the 20,000 rows a daily search may change would be megabytes beside the
// row text): their cells are written straight from the changes, and the cells they keep of their
// old rows from copies made beforehand, as the moves of the rows in between may write over them.
struct Replacement {
    qsizetype from = 0;
    qsizetype to = 0;
    bool row = false;
    bool cells = false;
    Piece title;
    Piece address;
    Piece file;
    qsizetype size() const { return row ? 1 + title.length + (cells ? 2 + address.length + file.length : 0) : 0; }
};

// Applies the replacements (in ascending order, not overlapping) to the first `end` characters
// of `text` within the text itself, which then ends in NUL there; a second text of that size is
// never made. The parts kept in between move by the growth of the replacements before them: those
// that move on are moved from the last one back, then those that move back from the first one on,
// so no part is written over before it has moved. The replacements go into the gaps last, the
// cells they keep taken from `copies`.
void replaceInPlace(QString& text, qsizetype end, const std::vector<Replacement>& replacements,
                    const QString& copies) {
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
        shift += r.size() - (r.to - r.from);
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
    const QChar* copied = copies.constData();
    shift = 0;
    for (const Replacement& r : replacements) {
        QChar* out = d + r.from + shift;
        const auto put = [&out, copied](const Piece& p) {
            const QChar* from = p.change ? p.change : copied + p.start;
            out = std::copy(from, from + p.length, out);
        };
        if (r.row) {
            *out++ = C8;
            put(r.title);
            if (r.cells) {
                *out++ = C2;
                put(r.address);
                *out++ = C2;
                put(r.file);
            }
        }
        shift += r.size() - (r.to - r.from);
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
    // The cells the replacement rows keep of their old rows (a changed row's file name, the title
    // and address of a row given its second C2), one after another.
    QString copies;
    const auto copy = [&copies](QStringView cell) {
        Piece p;
        p.start = copies.size();
        p.length = cell.size();
        copies.append(cell);
        return p;
    };
    const auto changed = [](const QString& cell) {
        Piece p;
        p.change = cell.constData();
        p.length = cell.size();
        return p;
    };
    {
        const QStringView text = QStringView(rowText).left(end);
        qsizetype start = text.indexOf(C8);
        if (start != 0) {
            Replacement before;
            before.to = start < 0 ? end : start;
            replacements.push_back(before);
        }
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
                Replacement replacement;
                replacement.from = start;
                replacement.to = rowEnd;
                replacement.row = true;
                replacement.cells = cells.hasCellSeparator || it != changes.cend();
                replacement.title = it != changes.cend() ? changed(it->first) : copy(cells.title);
                if (replacement.cells) {
                    replacement.address = it != changes.cend() ? changed(it->second) : copy(cells.address);
                    replacement.file = copy(cells.file);
                }
                replacements.push_back(replacement);
            }
            start = next;
        }
    }
    replaceInPlace(rowText, end, replacements, copies);
}

int rowCapacity(int rows) {
    return (rows + 1 + 99) / 100 * 100;
}

} // namespace catalogue
