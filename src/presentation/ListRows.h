#pragma once

// Copies chosen catalogue rows into the page list's row store one after the other, the way
// every order but the plain URL order fills the list: the row texts are written into the
// preallocated Text from position 1 without a per-row allocation, and each list row gets its
// order entry, mark, level colour and indent.

#include "catalogue/LevelLooks.h"

#include <QList>
#include <vector>

namespace catalogue {
class Catalogue;
}
namespace grid {
struct GridRec;
}

namespace presentation {

// Where each catalogue row's text lies in the catalogue's row text (0-based, end exclusive).
struct CatalogueSpans {
    QList<qsizetype> starts; // index of the code 8 of every row
    qsizetype end = 0;       // index of the end marker
    int count() const { return int(starts.size()); }
    qsizetype rowEnd(int row) const { return row + 1 < starts.size() ? starts.at(row + 1) : end; }
};
CatalogueSpans catalogueSpans(const catalogue::Catalogue& catalogue);

// The level of a catalogue row (its level character's code), 0 for a row that does not exist.
int catalogueLevel(const catalogue::Catalogue& catalogue, int row);

// Fills the list with the catalogue rows `rows` in that order. With keepLevels the rows are
// indented by level (when the looks' tree display is on), otherwise they all get the base
// indent. RowCount becomes rows.size(); the end marker follows the last row.
void copyCatalogueRows(grid::GridRec& g, catalogue::Catalogue& catalogue, const CatalogueSpans& spans,
                       const std::vector<int>& rows, const catalogue::LevelLookOptions& looks, bool keepLevels);

} // namespace presentation
