#pragma once

// One-pass access to the rows of a catalogue's row text (C8 title C2 address C2 file ... NUL).
// Catalogue::rowCells walks the text for every call; the routines that visit every row use
// these instead, so a visit of all rows stays linear.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include "catalogue/Separators.h"

#include <utility>

namespace catalogue {

class Catalogue;

struct RowCells {
    QStringView title;
    QStringView address;
    QStringView file;
    bool hasCellSeparator = false; // the row text holds a C2
};

// The rows of `rowText` (views into it, valid while it is unchanged), in order.
QList<RowCells> splitRows(const QString& rowText);

// The cells of one row's text (what lies between its C8 and the next).
RowCells cellsOfRow(QStringView row);

// Calls `visit` with the cells of every row of `rowText` in order, until it returns false.
// Builds no list: the cells view the text.
template <typename Visit> void forEachRow(const QString& rowText, Visit&& visit) {
    qsizetype end = rowText.indexOf(sep::NUL);
    if (end < 0)
        end = rowText.size();
    const QStringView text = QStringView(rowText).left(end);
    qsizetype start = text.indexOf(sep::C8);
    while (start >= 0) {
        const qsizetype next = text.indexOf(sep::C8, start + 1);
        if (!visit(cellsOfRow(text.mid(start + 1, (next < 0 ? text.size() : next) - start - 1))))
            return;
        start = next;
    }
}

// Replaces the title and address of the given rows (file names stay) in one pass over the text.
void replaceTitlesAndAddresses(Catalogue& catalogue, const QHash<int, std::pair<QString, QString>>& changes);

// The number of row slots for `rows` rows: at least rows + 1, in steps of 100.
int rowCapacity(int rows);

} // namespace catalogue
