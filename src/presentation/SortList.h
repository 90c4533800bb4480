#pragma once

// Reordering the rows now in the page list by one of the sort modes. The keys are sorted in
// the order of the sorted list box (util/Collation.h); equal keys keep the list's order, so
// the result is stable.

#include "catalogue/LevelLooks.h"

#include <QString>

namespace catalogue {
class Catalogue;
}
namespace grid {
struct GridRec;
}

namespace presentation {

enum SortMode : int {
    SortUrl = 0,
    SortTitle = 1,
    SortDate = 2,
    SortFileName = 3,
    SortFirstLevelTitle = 5, // groups of the first level by title, each with its deeper rows
};

// The date key of a FILETIME taken as calendar time without time-zone conversion: year x 16
// + month as four upper-case hexadecimal digits, then day, hour, minute and second as two
// ("7CD81D0C0000" for 29 August 1997, 12:00:00).
QString dateSortKey(quint64 fileTime);

// Reorders the list's rows (modes 1, 2, 3) or lists the whole catalogue by first-level groups
// (mode 5). Modes 1 and 3 ascend, mode 2 descends (newest first); sorted lists are flat, the
// groups of mode 5 keep their levels and get tree flags when the tree lines are on. Mode 0
// leaves the list as it is. The total text length and the end marker do not change.
void SortList(grid::GridRec& g, catalogue::Catalogue& catalogue, const catalogue::LevelLookOptions& looks, int mode);

} // namespace presentation
