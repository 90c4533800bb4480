#pragma once

// One-pass access to the rows of a catalogue's row text (C8 title C2 address C2 file ... NUL).
// Catalogue::rowCells walks the text for every call; the routines that visit every row use
// these instead, so a visit of all rows stays linear.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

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

// Replaces the title and address of the given rows (file names stay) in one pass over the text.
void replaceTitlesAndAddresses(Catalogue& catalogue, const QHash<int, std::pair<QString, QString>>& changes);

// The number of row slots for `rows` rows: at least rows + 1, in steps of 100.
int rowCapacity(int rows);

} // namespace catalogue
