#include "catalogue/CatalogueRows.h"

#include "catalogue/Catalogue.h"
#include "catalogue/Separators.h"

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

void replaceTitlesAndAddresses(Catalogue& catalogue, const QHash<int, std::pair<QString, QString>>& changes) {
    if (changes.isEmpty())
        return;
    // Every row is written as C8 title C2 address C2 file: a changed row with its new cells, a
    // row with a single C2 given its second. The rows in between are copied in one piece.
    const QString& rowText = catalogue.rowText;
    qsizetype end = rowText.indexOf(NUL);
    if (end < 0)
        end = rowText.size();
    const QStringView text = QStringView(rowText).left(end);
    QString out;
    out.reserve(end + 1024);
    qsizetype start = text.indexOf(C8);
    qsizetype copyFrom = start < 0 ? end : start;
    for (int r = 0; start >= 0; ++r) {
        const qsizetype next = text.indexOf(C8, start + 1);
        const QStringView row = text.mid(start + 1, (next < 0 ? text.size() : next) - start - 1);
        const auto it = changes.constFind(r);
        const RowCells cells = cellsOfRow(row);
        // Without a second C2 the address runs to the end of the row.
        const bool secondSeparatorMissing =
            cells.hasCellSeparator && cells.address.data() + cells.address.size() == row.data() + row.size();
        if (it != changes.cend() || secondSeparatorMissing) {
            out += text.mid(copyFrom, start - copyFrom);
            out += C8;
            out += it != changes.cend() ? QStringView(it->first) : cells.title;
            if (cells.hasCellSeparator || it != changes.cend()) {
                out += C2;
                out += it != changes.cend() ? QStringView(it->second) : cells.address;
                out += C2;
                out += cells.file;
            }
            copyFrom = next < 0 ? end : next;
        }
        start = next;
    }
    out += text.mid(copyFrom, end - copyFrom);
    out += NUL;
    catalogue.rowText = std::move(out);
}

int rowCapacity(int rows) {
    return (rows + 1 + 99) / 100 * 100;
}

} // namespace catalogue
