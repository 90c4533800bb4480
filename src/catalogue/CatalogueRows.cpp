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
    const QList<RowCells> rows = splitRows(catalogue.rowText);
    QString out;
    out.reserve(catalogue.rowText.size() + 1024);
    for (int r = 0; r < rows.size(); ++r) {
        const RowCells& cells = rows.at(r);
        out += C8;
        const auto it = changes.constFind(r);
        if (it == changes.cend()) {
            out += cells.title;
            if (cells.hasCellSeparator) {
                out += C2;
                out += cells.address;
                out += C2;
                out += cells.file;
            }
        } else {
            out += it->first;
            out += C2;
            out += it->second;
            out += C2;
            out += cells.file;
        }
    }
    out += NUL;
    catalogue.rowText = std::move(out);
}

int rowCapacity(int rows) {
    return (rows + 1 + 99) / 100 * 100;
}

} // namespace catalogue
