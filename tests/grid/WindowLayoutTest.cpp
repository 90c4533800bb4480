// Window layout rules, console placement, the header drag and the storing rules, on plain
// rectangles in twips.

#include "grid/WindowLayout.h"
#include "grid/ColumnDrag.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace grid;

namespace {

// Runs the layout, the header drag and the storing of sizes on rectangles alone, without a window.
// A test takes the designed rectangles, describes the window with input(), and lets lay() compute
// a result, new rectangles and a new state; passing that state on to a further call plays the next
// resize. Lengths are twips at 15 to the pixel, while row heights and the drag line are pixels,
// hence the many factors of T. Right edges are written as x plus width because QRect::right() is
// one less.
constexpr int T = 15;

// A designed form: the rectangles as the window has them before its first layout.
LayoutRects designed() {
    LayoutRects r;
    r.CACLST = QRect(1200, 120, 3555, 330);
    r.Label1 = QRect(60, 150, 1140, 240);
    r.LOGIMG = QRect(4900, 90, 1500, 420);
    r.VERDSP[0] = QRect(6415, 165, 1300, 255);
    r.VERDSP[1] = QRect(6400, 150, 1300, 255);
    // The headers are 1500 apart but 1515 wide, so neighbours share one pixel, the overlap that
    // the layout has to keep.
    for (int i = 0; i < 3; ++i) {
        r.SRTBTN[i] = QRect(0, 150, 780, 255);
        r.ITMNAM[i] = QRect(75 + i * 1500, 540, 1515, 255);
    }
    r.TOPBTN = QRect(0, 150, 780, 255);
    r.PRVBTN = QRect(0, 150, 600, 255);
    r.GRIDDISP = QRect(150, 795, 4500, 2400);
    r.SCRBAR = QRect(4650, 795, 255, 2400);
    r.CONGRD = QRect(5100, 795, 2000, 2400);
    r.SCRCON = QRect(7100, 795, 255, 2400);
    r.COPBTN = QRect(120, 3400, 800, 330);
    r.DELBTN = QRect(960, 3400, 800, 330);
    r.FNDBTN = QRect(1800, 3400, 800, 330);
    r.REFBTN = QRect(6200, 3400, 700, 330);
    r.DSPBTN = QRect(7000, 3400, 900, 330);
    r.LSTNAM = QRect(2400, 3450, 560, 255);
    r.DIRLST = QRect(3210, 3400, 2900, 330);
    return r;
}

LayoutInput input(int width, int height) {
    LayoutInput in;
    in.tx = T;
    in.ty = T;
    in.window = QSize(width, height);
    // The inner area is taken as 8 pixels, or 120 twips, smaller than the window both ways; the
    // expected widths below start from this value.
    in.inner = QSize(width - 8 * T, height - 8 * T);
    in.listTextHeight = 15;
    in.consoleTextHeight = 15;
    return in;
}

struct Laid {
    LayoutResult result;
    LayoutRects rects;
    GridRec list, console;
    LayoutState state;
};

// Works on copies: the caller's rectangles and state stay as they were, and the changed ones come
// back in the result. To follow a window over several layouts, pass the returned state in again.
Laid lay(const LayoutInput& in, LayoutRects rects = designed(), LayoutState state = {}) {
    Laid out;
    out.list.ColCount = 3;
    out.list.VLineWidth = 1;
    out.state = state;
    out.rects = rects;
    out.result = layoutWindow(in, out.state, out.rects, out.list, out.console);
    return out;
}

} // namespace

TEST(WindowLayout, belowTheMinimumSizeTheWindowIsResizedInstead) {
    struct Case {
        int width, height;
        QSize expected;
    };
    // One side is corrected per pass, the height first: 6000 by 2000 asks for 6000 by 3000,
    // although the width is still below 6800.
    const Case cases[] = {
        {9000, 2500, QSize(9000, 3000)}, {6000, 5000, QSize(6800, 5000)}, {6000, 2000, QSize(6000, 3000)}};
    for (const Case& c : cases) {
        Laid l = lay(input(c.width, c.height));
        EXPECT_EQ(l.result.outcome, LayoutOutcome::ResizeWindow);
        EXPECT_EQ(l.result.resizeTo, c.expected);
        EXPECT_EQ(l.rects.GRIDDISP, designed().GRIDDISP); // nothing moved
    }
}

TEST(WindowLayout, restoringAMinimizedWindowMovesNothing) {
    LayoutInput in = input(9000, 6000);
    in.minimized = true;
    Laid l = lay(in);
    EXPECT_EQ(l.result.outcome, LayoutOutcome::Skipped);
    EXPECT_EQ(l.state.minimizedFlag, 1);
    in.minimized = false;
    // The flag set while minimized makes the next layout a skipped one too, and that layout clears
    // it. The third call is the first to move anything.
    Laid restored = lay(in, designed(), l.state);
    EXPECT_EQ(restored.result.outcome, LayoutOutcome::Skipped);
    EXPECT_EQ(restored.rects.ITMNAM[0], designed().ITMNAM[0]);
    EXPECT_EQ(restored.state.minimizedFlag, 0);
    EXPECT_EQ(lay(in, designed(), restored.state).result.outcome, LayoutOutcome::Done);
}

TEST(WindowLayout, columnSharesAreKeptOrResetAbove96Percent) {
    struct Case {
        const char* name;
        int w0, w1;
        double r0, r1;
    };
    // The designed list is 4500 twips wide.
    const Case cases[] = {
        {"kept", 1800, 1350, 0.4, 0.3}, {"kept, other shares", 2250, 900, 0.5, 0.2}, {"reset", 2700, 1665, 0.4, 0.3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutRects rects = designed();
        rects.ITMNAM[0].setWidth(c.w0);
        rects.ITMNAM[1].setWidth(c.w1);
        const LayoutInput in = input(12000, 7000);
        Laid l = lay(in, rects, LayoutState{0, false, 3000});
        const int available = in.inner.width() - 3000 - 8 * T;
        // The inner width is 11880, so 8760 are available after the console's 3000 and 8 pixels.
        // Less the list's left offset, the scroll bar and 2 pixels, w is 8325, and a share of 0.4
        // gives 3330.
        const int w = available - (150 + 255 + 2 * T);
        EXPECT_NEAR(l.rects.ITMNAM[0].width(), w * c.r0, 1);
        EXPECT_NEAR(l.rects.ITMNAM[1].width(), w * c.r1, 1);
        // Rounding may shift the first two widths by one, but the third takes the rest, so the sum
        // is exact.
        EXPECT_EQ(l.rects.ITMNAM[0].width() + l.rects.ITMNAM[1].width() + l.rects.ITMNAM[2].width(), w);
        // Headers overlap by 15 twips, and the grid's columns follow the headers.
        EXPECT_EQ(l.rects.ITMNAM[1].x(), l.rects.ITMNAM[0].x() + l.rects.ITMNAM[0].width() - 15);
        EXPECT_EQ(l.list.ColWidthTw[0], l.rects.ITMNAM[0].width() - T);
        EXPECT_EQ(l.list.ColWidthTw[2], l.rects.ITMNAM[2].width());
    }
}

TEST(WindowLayout, viewFolderBoxFollowsThe9960TwipRule) {
    // Below 9960 the boxes are placed from the right: the buttons fix the image and the image
    // fixes the folder box, which shrinks. From 9960 on, the box keeps 3555 and the others line up
    // behind it.
    Laid narrow = lay(input(9000, 6000));
    EXPECT_EQ(narrow.rects.CACLST.x() + narrow.rects.CACLST.width(), narrow.rects.LOGIMG.x() - 120);
    EXPECT_EQ(narrow.rects.LOGIMG.x() + narrow.rects.LOGIMG.width(), narrow.rects.TOPBTN.x() - 600);
    EXPECT_LT(narrow.rects.CACLST.width(), 3555);
    Laid wide = lay(input(9960, 6000));
    EXPECT_EQ(wide.rects.CACLST.width(), 3555);
    EXPECT_EQ(wide.rects.LOGIMG.x(), wide.rects.CACLST.x() + 3555 + 120);
    EXPECT_EQ(wide.rects.VERDSP[0].x(), wide.rects.LOGIMG.x() + wide.rects.LOGIMG.width() + 60);
    EXPECT_EQ(wide.rects.VERDSP[1].x(), wide.rects.VERDSP[0].x() - 15);
}

TEST(WindowLayout, listAndConsoleAreWholeRowsAndBarsSitBesideThem) {
    for (bool right : {true, false}) {
        SCOPED_TRACE(right ? "console right" : "console below");
        LayoutInput in = input(11000, 7000);
        in.consoleRight = right;
        Laid l = lay(in);
        const QRect& list = l.rects.GRIDDISP;
        // The height is a whole number of rows plus 4 pixels, so no row is cut off: 20 rows of 17
        // pixels would give 15 * 344 = 5160 twips.
        EXPECT_EQ(list.height(), T * (l.list.PageRows * l.list.RowHeight + 4));
        EXPECT_GE(l.list.RowHeight, 17); // 15 + vertical rule + 1, stretched to fill the height
        EXPECT_EQ(l.rects.SCRBAR, QRect(list.x() + list.width(), list.y(), 255, list.height()));
        const QRect& con = l.rects.CONGRD;
        EXPECT_EQ(l.rects.SCRCON.x(), con.x() + con.width());
        EXPECT_EQ(l.console.ColCount, 1);
        if (right) {
            EXPECT_GT(con.x(), l.rects.SCRBAR.x());
        } else {
            EXPECT_EQ(l.console.PageRows, 3); // three lines beside the buttons
            EXPECT_EQ(con.y(), l.rects.COPBTN.y() - 2 * T);
        }
        EXPECT_LE(list.y() + list.height(), l.rects.COPBTN.y());
    }
}

TEST(WindowLayout, previewFrameNeedsFortyPixelsAboveIt) {
    // The console is w wide; the preview takes 70 % of w in height.
    struct Case {
        int windowWidth;
        bool shown;
    };
    // Both windows are 6000 high. The wider one has a wider console, whose preview at 70 % of that
    // width would be too tall for the height, so it is hidden and the console starts 5 pixels
    // below the headers' top.
    for (const Case& c : {Case{9000, true}, Case{30000, false}}) {
        LayoutInput in = input(c.windowWidth, 6000);
        in.prevInternal = true;
        Laid l = lay(in);
        EXPECT_EQ(l.rects.PICVIWVisible, c.shown) << c.windowWidth;
        if (!c.shown) {
            EXPECT_EQ(l.rects.CONGRD.y(), l.rects.ITMNAM[0].y() + 5 * T);
        }
    }
}

TEST(WindowLayout, sizeIsStoredOnlyForANormalWindowAfterLoading) {
    LayoutInput in = input(9000, 6000);
    EXPECT_TRUE(lay(in).result.storeSize);
    in.maximized = true;
    EXPECT_FALSE(lay(in).result.storeSize);
    in.maximized = false;
    // The second state value marks a window still loading; sizes seen then must not overwrite the
    // stored ones.
    EXPECT_FALSE(lay(in, designed(), LayoutState{0, true, 0}).result.storeSize);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini =
        QStringLiteral("Z:") + QDir::toNativeSeparators(dir.path()).replace('/', '\\') + QStringLiteral("\\Quilb.INI");
    settings::SettingsStore store(ini);
    Laid l = lay(in);
    storeWindowSize(store, in.window, l.rects);
    EXPECT_EQ(store.readNumber(settings::keys::WIDTH, 0), 9000);
    EXPECT_EQ(store.readNumber(settings::keys::HEIGHT, 0), 6000);
    // Two header widths are enough to bring the columns back, since the third one takes the
    // remaining width in a layout.
    EXPECT_EQ(store.readNumber(settings::keys::ColWidth0, 0), l.rects.ITMNAM[0].width());
    EXPECT_EQ(store.readNumber(settings::keys::ColWidth1, 0), l.rects.ITMNAM[1].width());
}

TEST(ColumnDrag, edgesAndRanges) {
    LayoutInput in = input(9000, 6000);
    const LayoutRects r = designed();
    // The left edge of header 0 is no border; the right edge of header 2 only with the console right.
    EXPECT_EQ(ColumnDrag::edgeAt(in, r, 0, 5 * T), ColumnDrag::None);
    EXPECT_EQ(ColumnDrag::edgeAt(in, r, 1, 5 * T), ColumnDrag::LeftEdge);
    EXPECT_EQ(ColumnDrag::edgeAt(in, r, 0, 1515 - 5 * T), ColumnDrag::RightEdge);
    EXPECT_EQ(ColumnDrag::edgeAt(in, r, 2, 1515 - 5 * T), ColumnDrag::RightEdge);
    EXPECT_EQ(ColumnDrag::edgeAt(in, r, 1, 700), ColumnDrag::None);
    in.consoleRight = false;
    EXPECT_EQ(ColumnDrag::edgeAt(in, r, 2, 1515 - 5 * T), ColumnDrag::None);
}

TEST(ColumnDrag, dragBeyondTheRangeStopsAtTheLastAllowedPosition) {
    const LayoutInput in = input(9000, 6000);
    LayoutRects r = designed();
    ColumnDrag drag;
    // Pressing fixes the range of the border: 20 pixels of header 0 and 20 pixels of header 1 must
    // remain, which gives 375 to 2790 here.
    ASSERT_TRUE(drag.press(in, r, 0, 1515 - 3 * T));
    EXPECT_EQ(drag.mode(), ColumnDrag::RightEdge);
    EXPECT_EQ(drag.minimum(), 75 + 20 * T);
    EXPECT_EQ(drag.maximum(), r.ITMNAM[1].x() + r.ITMNAM[1].width() - 20 * T);
    // 2000 in header 0 is 2075 in the window, inside the range. The line comes to 2075 / 15 = 138,
    // less 5, so 133 pixels within the list.
    EXPECT_TRUE(drag.move(in, r, 2000));
    const int line = drag.lineX();
    EXPECT_EQ(line, (75 + 2000) / T - 5);
    EXPECT_FALSE(drag.move(in, r, 5000)); // beyond the maximum: the line stays
    EXPECT_EQ(drag.lineX(), line);
    ASSERT_TRUE(drag.release(in, r));
    const int d = r.GRIDDISP.x() + T * line;
    EXPECT_EQ(r.ITMNAM[0].width(), d - 75 + T);
    EXPECT_EQ(r.ITMNAM[1].x(), d);
    EXPECT_EQ(r.ITMNAM[1].x() + r.ITMNAM[1].width(), designed().ITMNAM[1].x() + 1515); // right edge kept
    EXPECT_EQ(drag.mode(), ColumnDrag::None);
}

TEST(ColumnDrag, lastHeaderRightEdgeWidensListAndMovesConsole) {
    const LayoutInput in = input(12000, 6000);
    LayoutRects r = designed();
    ColumnDrag drag;
    // This border has no neighbour to take width from, so the list itself grows. The range ends 60
    // pixels before the inner right edge, which keeps room for the console.
    ASSERT_TRUE(drag.press(in, r, 2, 1515 - 2 * T));
    EXPECT_EQ(drag.maximum(), in.inner.width() - 60 * T);
    ASSERT_TRUE(drag.move(in, r, 2500));
    ASSERT_TRUE(drag.release(in, r));
    const int d = r.GRIDDISP.x() + T * drag.lineX();
    // List, scroll bar and console are chained from left to right: the list ends 3 pixels behind
    // the border, the bar touches it, the console starts 6 pixels later and takes the width that
    // is left.
    EXPECT_EQ(r.GRIDDISP.width(), d - r.GRIDDISP.x() + 3 * T);
    EXPECT_EQ(r.SCRBAR.x(), r.GRIDDISP.x() + r.GRIDDISP.width());
    EXPECT_EQ(r.CONGRD.x(), r.SCRBAR.x() + r.SCRBAR.width() + 6 * T);
    EXPECT_EQ(r.CONGRD.width(), in.inner.width() - (r.SCRBAR.x() + r.SCRBAR.width()) - r.SCRCON.width() - 10 * T);
}
