#include "catalogue/Catalogue.h"
#include "grid/GridRec.h"
#include "grid/RowStore.h"
#include "presentation/UrlOrder.h"

#include <gtest/gtest.h>

namespace {

// A catalogue of rows with the given levels; row i is titled "t<i>".
catalogue::Catalogue catalogueWithLevels(const std::vector<int>& levels) {
    catalogue::Catalogue c;
    for (size_t i = 0; i < levels.size(); ++i) {
        c.rowText += QChar(8) + QStringLiteral("t%1").arg(i) + QChar(2) + QStringLiteral("host/%1.htm").arg(i) +
                     QChar(2) + QStringLiteral("%1.htm").arg(i);
        c.levels += QChar(levels[i]);
        c.states += QChar(10);
        c.fileSerials << int(i);
        c.fileDates << 0;
    }
    c.rowText += QChar(0);
    return c;
}

} // namespace

TEST(UrlOrder, RowsGetTheLooksOfTheirLevel) {
    catalogue::Catalogue c = catalogueWithLevels({1, 2, 3, 2});
    c.states[2] = QChar(13);
    grid::GridRec g;
    grid::GridClear(g);
    g.TreeLines = true;
    catalogue::LevelLookOptions looks;
    looks.colours = {1, 2, 5, 0, 3, 6, 0, 1, 2, 5};
    presentation::ShowUrlOrder(g, c, looks);
    ASSERT_EQ(g.RowCount, 4);
    EXPECT_EQ(grid::GridCell(g, 0, 2), QString("t2"));
    EXPECT_EQ(g.markOf(2), 13);
    EXPECT_EQ(g.Indent[0], 2);
    EXPECT_EQ(g.Indent[2], 2 + 2 * 16);
    EXPECT_EQ(g.RowColor[1], 2);
    EXPECT_EQ(g.RowColor[2], 5);
    EXPECT_EQ(c.order, QList<qint32>({0, 1, 2, 3}));

    looks.treeDisplay = false;
    presentation::ShowUrlOrder(g, c, looks);
    EXPECT_EQ(g.Indent[2], 2); // flat without the tree display
}

TEST(UrlOrder, TreeFlagsMarkTheLastRowOfEachGroup) {
    // Levels 2, 3, 3, 2, 1: the second level-3 row and the level-2 row before the level-1 row
    // end their groups; row 0 does not.
    catalogue::Catalogue c = catalogueWithLevels({2, 3, 3, 2, 1});
    grid::GridRec g;
    grid::GridClear(g);
    g.TreeLines = true;
    presentation::ShowUrlOrder(g, c, catalogue::LevelLookOptions{});
    std::vector<int> flags;
    for (int r = 0; r < g.RowCount; ++r)
        flags.push_back(g.treeFlagsOf(r));
    EXPECT_EQ(flags, std::vector<int>({0, 0, 2, 2, 0}));

    // The last rows of the list close every open group below level 1.
    catalogue::Catalogue open = catalogueWithLevels({1, 2, 2, 3});
    presentation::ShowUrlOrder(g, open, catalogue::LevelLookOptions{});
    flags.clear();
    for (int r = 0; r < g.RowCount; ++r)
        flags.push_back(g.treeFlagsOf(r));
    EXPECT_EQ(flags, std::vector<int>({0, 0, 2, 2}));
}
