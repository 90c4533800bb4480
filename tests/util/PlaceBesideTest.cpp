/*
 * Checks where PlaceBeside puts a window next to a reference rectangle on one fixed screen: right
 * of it, left of it, below it or above it. The expected corners follow from the free space on each
 * side, so changing a rectangle or the screen size means working that space out again.
 */
#include "util/PlaceBeside.h"

#include <gtest/gtest.h>

using util::PlaceBeside;

namespace {
const QSize screen(15360, 11520); // 1024 x 768 at 15 twips per pixel
}

TEST(PlaceBeside, RightOfTheReferenceWhenItFits) {
    const auto p = PlaceBeside(QRect(0, 0, 3000, 2000), QRect(1000, 500, 6000, 4000), false, 1, screen);
    EXPECT_EQ(p.rect, QRect(7000, 500, 3000, 2000));
    EXPECT_FALSE(p.sized);
}

TEST(PlaceBeside, LeftOfTheReferenceWhenTheRightSideIsFull) {
    // The reference ends at 8000 + 6000 = 14000, which leaves 1360 of the 15360 for a width of
    // 3000, so the window starts at 8000 - 3000 = 5000.
    const auto p = PlaceBeside(QRect(0, 0, 3000, 2000), QRect(8000, 500, 6000, 4000), false, 1, screen);
    EXPECT_EQ(p.rect.topLeft(), QPoint(5000, 500));
}

TEST(PlaceBeside, BelowWhenNeitherSideFits) {
    // The sides offer 3360 and 2000 for a width of 9000, so the top becomes 500 + 4000 = 4500.
    const auto p = PlaceBeside(QRect(0, 0, 9000, 2000), QRect(2000, 500, 10000, 4000), false, 1, screen);
    EXPECT_EQ(p.rect.topLeft(), QPoint(2000, 4500));
}

TEST(PlaceBeside, NarrowedToTheSpaceOnTheRightWhenAWidthIsGiven) {
    // Tall window: does not fit below; more room on the right than on the left.
    const auto p = PlaceBeside(QRect(0, 0, 9000, 9000), QRect(1000, 0, 10000, 4000), false, 9000, screen);
    EXPECT_TRUE(p.sized);
    EXPECT_EQ(p.rect, QRect(11000, 0, screen.width() - 11000, 9000));
}

TEST(PlaceBeside, MaximisedReferenceKeepsSizeAndMakesTopmost) {
    const auto p = PlaceBeside(QRect(0, 0, 3000, 2000), QRect(0, -60, 15360, 11000), true, 5000, screen);
    EXPECT_FALSE(p.sized);
    EXPECT_TRUE(p.topmost);
    EXPECT_EQ(p.rect.size(), QSize(3000, 2000));
}

TEST(PlaceBeside, BelowModeGoesAboveWhenTheBottomIsFull) {
    const auto p = PlaceBeside(QRect(0, 0, 3000, 4000), QRect(1000, 6000, 14000, 5000), false, 0, screen);
    EXPECT_EQ(p.rect.topLeft(), QPoint(1000, 2000));
}
