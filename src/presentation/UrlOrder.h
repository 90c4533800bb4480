#pragma once

// The page list in URL order: the catalogue's rows copied into the grid's row store in
// catalogue order, each with the state, colour and indent of its level, and the tree flags
// that end a group's tree line. Sorted orders and the first-level view build on the same
// rows.

#include "catalogue/LevelLooks.h"

namespace catalogue {
class Catalogue;
}
namespace grid {
struct GridRec;
}

namespace presentation {

// Fills `g` from the catalogue in catalogue order, all levels: order[i] = i, Marks from the
// state string, RowColor and Indent from the level string (a level character of 0x8000 or
// more is reset to 0). The tree flags follow when the grid's tree lines are on. Costs one copy
// of the row text and O(rows).
void ShowUrlOrder(grid::GridRec& g, catalogue::Catalogue& catalogue, const catalogue::LevelLookOptions& looks);

// The same with the first-level view: when firstLevelView is set, only the catalogue rows of
// level maxLevel or less are listed (the last catalogue row included), in catalogue order;
// otherwise maxLevel is not used and the whole catalogue is listed as above.
void ShowUrlOrder(grid::GridRec& g, catalogue::Catalogue& catalogue, const catalogue::LevelLookOptions& looks,
                  bool firstLevelView, int maxLevel);

// TreeFlags for the rows now in the list: the last row of each group below level 1 gets the
// value 2, so its tree line ends in the middle of the row.
void ComputeTreeFlags(grid::GridRec& g, const catalogue::Catalogue& catalogue);

} // namespace presentation
