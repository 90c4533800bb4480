#include "catalogue/Catalogue.h"

#include "catalogue/Separators.h"

#include <QStringList>

namespace catalogue {

using namespace sep;

namespace {

// The rows' part of the text: everything before the first NUL.
QStringView rowsPart(const QString& rowText) {
    const qsizetype end = rowText.indexOf(NUL);
    return QStringView(rowText).left(end < 0 ? rowText.size() : end);
}

} // namespace

int Catalogue::rowCount() const {
    return int(rowsPart(rowText).count(C8));
}

QList<qsizetype> Catalogue::rowStarts() const {
    QList<qsizetype> starts;
    const QStringView text = rowsPart(rowText);
    for (qsizetype i = text.indexOf(C8); i >= 0; i = text.indexOf(C8, i + 1))
        starts.append(i);
    return starts;
}

QStringList Catalogue::rowCells(int row) const {
    if (row < 0)
        return {};
    // Walks to the row's C8 only: the cost is the text in front of the row, not the whole list.
    const QStringView text = rowsPart(rowText);
    qsizetype start = text.indexOf(C8);
    for (int r = 0; r < row && start >= 0; ++r)
        start = text.indexOf(C8, start + 1);
    if (start < 0)
        return {};
    const qsizetype next = text.indexOf(C8, start + 1);
    const qsizetype end = next < 0 ? text.size() : next;
    return rowText.mid(start + 1, end - start - 1).split(C2);
}

int Catalogue::appendRow(const QString& text, QChar level, QChar state, quint64 date, qint32 serial) {
    const int count = rowCount();
    qsizetype end = rowText.indexOf(sep::NUL);
    if (end < 0)
        end = rowText.size();
    rowText.insert(end, sep::C8 + text);
    if (!rowText.contains(sep::NUL))
        rowText.append(sep::NUL);
    // The characters per row slot keep one slot to spare beyond the rows.
    const auto place = [count](QString& perRow, QChar ch) {
        if (perRow.size() < count + 2)
            perRow.append(QString(count + 2 - perRow.size(), sep::NUL));
        perRow[count] = ch;
    };
    place(states, state);
    place(levels, level);
    while (fileDates.size() <= count)
        fileDates.append(0);
    while (fileSerials.size() <= count)
        fileSerials.append(serial);
    fileDates[count] = date;
    fileSerials[count] = serial;
    return count;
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
