#include "catalogue/CatalogueRows.h"

#include "catalogue/Catalogue.h"
#include "catalogue/Separators.h"

namespace catalogue {

using namespace sep;

QList<RowCells> splitRows(const QString& rowText) {
    QList<RowCells> rows;
    qsizetype end = rowText.indexOf(NUL);
    if (end < 0)
        end = rowText.size();
    const QStringView text = QStringView(rowText).left(end);
    qsizetype start = text.indexOf(C8);
    while (start >= 0) {
        qsizetype next = text.indexOf(C8, start + 1);
        const QStringView row = text.mid(start + 1, (next < 0 ? text.size() : next) - start - 1);
        RowCells cells;
        const qsizetype a = row.indexOf(C2);
        if (a < 0) {
            cells.title = row;
        } else {
            cells.hasCellSeparator = true;
            cells.title = row.left(a);
            const qsizetype b = row.indexOf(C2, a + 1);
            if (b < 0) {
                cells.address = row.mid(a + 1);
            } else {
                cells.address = row.mid(a + 1, b - a - 1);
                cells.file = row.mid(b + 1);
            }
        }
        rows.append(cells);
        start = next;
    }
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
