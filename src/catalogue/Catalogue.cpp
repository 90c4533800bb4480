#include "catalogue/Catalogue.h"

#include "catalogue/Separators.h"

#include <QStringList>

namespace catalogue {

using namespace sep;

int Catalogue::rowCount() const {
    return int(rowStarts().size());
}

QList<qsizetype> Catalogue::rowStarts() const {
    QList<qsizetype> starts;
    qsizetype end = rowText.indexOf(NUL);
    if (end < 0)
        end = rowText.size();
    const QStringView text = QStringView(rowText).left(end);
    for (qsizetype i = text.indexOf(C8); i >= 0; i = text.indexOf(C8, i + 1))
        starts.append(i);
    return starts;
}

QStringList Catalogue::rowCells(int row) const {
    const QList<qsizetype> starts = rowStarts();
    if (row < 0 || row >= starts.size())
        return {};
    qsizetype end = row + 1 < starts.size() ? starts.at(row + 1) : rowText.indexOf(NUL);
    if (end < 0)
        end = rowText.size();
    return rowText.mid(starts.at(row) + 1, end - starts.at(row) - 1).split(C2);
}

void Catalogue::clear() {
    rowText.clear();
    levels.clear();
    states.clear();
    fileDates.clear();
    fileSerials.clear();
    order.clear();
}

} // namespace catalogue
