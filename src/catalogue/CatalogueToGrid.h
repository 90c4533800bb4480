#pragma once

// Puts a loaded catalogue into the rows of the page grid (grid::GridRows, QtCore only).
//
// The row text overwrites the beginning of the store (characters behind the new end marker
// stay and are never read), the state string becomes `Marks`, and `RowStart` and `RowCount`
// are rebuilt from the row separators before the first NUL. The caller then re-applies the
// current order and redraws.

#include "catalogue/Catalogue.h"
#include "grid/model/RowText.h"

namespace catalogue {

inline void putCatalogueIntoGrid(grid::GridRows& g, const Catalogue& catalogue) {
    const QString& rows = catalogue.rowText;
    // Keep at least 256 free characters behind the end marker, growing in steps of 65,536.
    while (g.Text.size() < rows.size() + 256)
        g.Text.append(QString(65536, QChar(0)));
    g.Text.replace(0, rows.size(), rows);
    GridReindex(g);
    g.Marks = catalogue.states;
    const qsizetype capacity = qsizetype(g.RowStart.size());
    if (g.Marks.size() < capacity)
        g.Marks.append(QString(capacity - g.Marks.size(), QChar(0)));
    if (g.TreeFlags.size() < capacity)
        g.TreeFlags.append(QString(capacity - g.TreeFlags.size(), QChar(0)));
}

} // namespace catalogue
