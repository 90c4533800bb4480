#pragma once

// The catalogue of the view folder: the rows of the page list in assembly order and the
// per-row data beside them, kept in the catalogue list file ("_L_" + key + ".DAT" for the
// texts, ".BIN" for the arrays).
//
// `rowText` is the page grid's row store text through its closing NUL: each row is
// C8 title C2 address C2 file-name. `levels` and `states` hold one character per row slot
// (their length is the row capacity, unused characters NUL); the arrays have one entry per
// row slot too.

#include <QList>
#include <QString>

namespace catalogue {

class Catalogue {
public:
    QString rowText;           // rows, then NUL
    QString levels;            // Chr(level) per row, 1 = top
    QString states;            // state code per row (Separators.h)
    QList<quint64> fileDates;  // FILETIME per row
    QList<qint32> fileSerials; // serial of the row's file; at or above the file count: no file
    // The catalogue row each display row of the page list shows (the list's sort order); a
    // display row past its end shows the catalogue row of its own number. Read it through
    // catalogueRowOf.
    QList<qint32> order;
    bool changed = false; // unsaved-change flag of the catalogue list file

    // Rows in `rowText`: the C8 separators before its first NUL.
    int rowCount() const;
    // Start (0-based index of the C8) of every row, in order.
    QList<qsizetype> rowStarts() const;
    // The cells of one row (title, address, file name); empty for a row that does not exist.
    // Costs a walk to the row: code that visits many rows uses splitRows (CatalogueRows.h).
    QStringList rowCells(int row) const;
    // The catalogue row display row `displayRow` shows.
    int catalogueRowOf(int displayRow) const {
        return displayRow >= 0 && displayRow < order.size() ? order.at(displayRow) : displayRow;
    }

    // Appends a row (`text`: title C2 address C2 file name) after the last one with its level,
    // state, date and serial, the arrays grown to hold it; gives its number. The order is left as
    // it is: the caller says which display row shows it.
    int appendRow(const QString& text, QChar level, QChar state, quint64 date, qint32 serial);

    void clear();
};

} // namespace catalogue
