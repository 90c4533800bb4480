// Grid drawing checked on the backing image: rules, 3D highlight, tree lines, mark icons,
// layout geometry and pixel scrolling; and the surface's own copies and scrolling.

#include "grid/GridPaint.h"
#include "grid/GridInput.h"
#include "grid/Pictures.h"
#include "grid/RowStore.h"
#include "platform/Desktop.h"
#include "platform/Surface.h"

#include <QApplication>
#include <QScrollBar>
#include <QtTest>

using namespace grid;

namespace {

constexpr quint32 Back = 0xFFFFFF;

QRgb rgb(quint32 colour) {
    return platform::colourFromNumber(colour).rgb();
}

// A page list of three columns at 100, 199 and 298 pixels, 20 rows of 16 pixels.
void setUp(GridRec& g, platform::Surface& s, int rows) {
    g = GridRec();
    g.ColCount = 3;
    g.ColWidthTw = {1515, 1500, 1500};
    g.VLineWidth = 1;
    g.VLineColor = 0xB0B0B0;
    g.HLineColor = 0xA0A0A0;
    g.MultiSelect = true;
    g.ShowCursor = true;
    g.CursorFrame = true;
    g.SelBackColor = 0x800000;
    g.SelForeColor = 0xFFFFFF;
    g.CursorBackColor = 0x800000;
    g.CursorForeColor = 0xFFFFFF;
    g.IconDC[0] = &markIconStrip();
    g.IconWidth[0] = 12;
    g.IconHeight[0] = 14;
    g.TreeStep = 16;
    GridClear(g);
    for (int i = 0; i < rows; ++i)
        GridAddRow(g, QStringLiteral("title %1").arg(i) + QChar(CellSep) + QStringLiteral("url") + QChar(CellSep) +
                          QStringLiteral("file"));
    s.setBackColour(Back);
    s.setForeColour(0);
    QFont font = QApplication::font();
    font.setPixelSize(12);
    s.setFont(font);
    GridLayoutGeometry(g, 320, 14, 0, 15, 15);
    s.resize(g.ColEdge(2), g.PageRows * g.RowHeight);
    g.CurRow = -1; // no cursor in the pictures unless a test puts one
}

bool columnHas(const QImage& image, int x, int y0, int y1, QRgb colour) {
    for (int y = y0; y < y1; ++y)
        if (image.pixel(x, y) == colour)
            return true;
    return false;
}

} // namespace

class GridPaintTest : public QObject {
    Q_OBJECT

private slots:
    void layoutGivesWholeRows_data() {
        QTest::addColumn<int>("textHeight");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("rowHeight");
        QTest::newRow("h = 17") << 15 << 17 << 17;
        QTest::newRow("h = 16") << 14 << 18 << 16;
    }
    void layoutGivesWholeRows() {
        QFETCH(int, textHeight);
        QFETCH(int, rows);
        QFETCH(int, rowHeight);
        GridRec g;
        g.ColCount = 3;
        g.VLineWidth = 1; // h = text height + vertical rule + 1
        g.ColWidthTw = {1515, 1500, 1500};
        const QSize outer = GridLayoutGeometry(g, 300, textHeight, 0, 15, 15);
        QCOMPARE(g.PageRows, rows);
        QCOMPARE(g.RowHeight, rowHeight);
        QCOMPARE(g.ColEdge(-1), 0);
        QCOMPARE(g.ColEdge(0), 100);
        QCOMPARE(g.ColEdge(2), 298);
        QCOMPARE(g.CellRect[1].left, 104);
        QCOMPARE(g.CellRect[1].right, 193);
        QCOMPARE(outer, QSize(15 * 298 + 60, 15 * (rows * rowHeight + 4)));
        QVERIFY(!g.RowStart.empty()); // the first layout reserves the per-row arrays
    }

    void verticalRulesOnlyWithKeiDispVOnAndKeiDispHOff() {
        GridRec g;
        platform::Surface s;
        setUp(g, s, 30);
        GridSelectRow(g, s, 2, true);
        GridRefresh(g, s, nullptr);
        const QImage& image = s.image();
        for (int c = 0; c < 3; ++c) {
            const int x = g.ColEdge(c) - 1;
            for (int y = 0; y < image.height(); ++y)
                QVERIFY2(image.pixel(x, y) == rgb(g.VLineColor), qPrintable(QStringLiteral("x %1 y %2").arg(x).arg(y)));
        }
        // No horizontal rule anywhere: a column between the texts never shows its colour.
        QVERIFY(!columnHas(image, 95, 0, image.height(), rgb(g.HLineColor)));
    }

    void aGridNeverClearedFillsItsCursorRowWithTheSystemHighlight() {
        // The status box gets its lines without a clear when a view is read in one pass; its
        // cursor row must not come out black with black text.
        GridRec g;
        platform::Surface s;
        g.ColCount = 1;
        g.ColWidthTw = {4500};
        GridAddRow(g, QStringLiteral("HTML：10 個"));
        GridAddRow(g, QStringLiteral("ドライブ Z:の空き容量：1,024 Kバイト"));
        s.setBackColour(Back);
        s.setForeColour(0);
        GridLayoutGeometry(g, 160, 14, 0, 15, 15);
        s.resize(g.ColEdge(0), g.PageRows * g.RowHeight);
        g.CurRow = 1;
        GridRefresh(g, s, nullptr);
        const QRgb highlight = platform::colourFromNumber(0x80000000u + 13).rgb();
        QVERIFY(highlight != qRgb(0, 0, 0));
        QVERIFY(columnHas(s.image(), g.ColEdge(0) - 4, g.RowHeight, 2 * g.RowHeight, highlight));
        QVERIFY(!columnHas(s.image(), g.ColEdge(0) - 4, g.RowHeight + 2, 2 * g.RowHeight - 2, qRgb(0, 0, 0)));
    }

    void noHighlightAcrossSelectedRows() {
        GridRec g;
        platform::Surface s;
        setUp(g, s, 30);
        g.Line3D = true;
        g.HLineWidth = 1;
        GridSelectRow(g, s, 2, true);
        GridRefresh(g, s, nullptr);
        const int rh = g.RowHeight;
        QCOMPARE(s.image().pixel(150, 1 * rh), rgb(0xFFFFFF)); // unselected row: white highlight
        QCOMPARE(s.image().pixel(150, 2 * rh), rgb(g.SelBackColor));
        QCOMPARE(s.image().pixel(150, 3 * rh - 1), rgb(g.HLineColor)); // bottom rule of row 2
        // Drawing the selected row alone gives the same picture.
        const QImage before = s.image();
        GridDrawRow(g, s, 2);
        QCOMPARE(s.image(), before);
    }

    void treeLineColours_data() {
        QTest::addColumn<quint32>("background");
        QTest::addColumn<quint32>("expected");
        QTest::newRow("white") << quint32(0xFFFFFF) << quint32(0xC0C0C0);
        QTest::newRow("light grey") << quint32(0xC0C0C0) << quint32(0x808080);
        QTest::newRow("black") << quint32(0x000000) << quint32(0xC0C0C0);
    }
    void treeLineColours() {
        QFETCH(quint32, background);
        QFETCH(quint32, expected);
        QCOMPARE(GridTreeLineColour(background), expected);
        GridRec g;
        platform::Surface s;
        setUp(g, s, 3);
        g.TreeLines = true;
        g.Indent[0] = 2;
        g.Indent[1] = 18;
        g.Indent[2] = 18;
        for (int r = 0; r < 3; ++r)
            g.Marks[r] = QChar(11); // texts start right of the icons, clear of the lines
        s.setBackColour(background);
        GridRefresh(g, s, nullptr);
        // Row 1's vertical line at Indent - 11 = 7.
        QCOMPARE(s.image().pixel(7, g.RowHeight + 1), rgb(expected));
    }

    void lastOfGroupEndsLinesAndAncestorsContinueOnlyWhenNotLast_data() {
        QTest::addColumn<bool>("parentLast");
        QTest::newRow("parent has more siblings") << false;
        QTest::newRow("parent is the last of its group") << true;
    }
    void lastOfGroupEndsLinesAndAncestorsContinueOnlyWhenNotLast() {
        QFETCH(bool, parentLast);
        GridRec g;
        platform::Surface s;
        setUp(g, s, 3);
        g.TreeLines = true;
        g.Indent[0] = 2;
        g.Indent[1] = 18;
        g.Indent[2] = 34;
        g.TreeFlags[1] = QChar(parentLast ? TreeLastOfGroup : 0);
        g.TreeFlags[2] = QChar(TreeLastOfGroup);
        for (int r = 0; r < 3; ++r)
            g.Marks[r] = QChar(11);
        GridRefresh(g, s, nullptr);
        const QImage& image = s.image();
        const QRgb line = rgb(0xC0C0C0);
        const int y2 = 2 * g.RowHeight, mid = y2 + g.RowHeight / 2;
        // Row 2 is the last of its group: its own line at 34 - 11 = 23 stops at the middle.
        QCOMPARE(image.pixel(23, y2 + 1), line);
        QCOMPARE(image.pixel(23, mid + 2), rgb(Back));
        QCOMPARE(image.pixel(26, mid), line); // the branch to the right
        // The parent's continuation line at 7 runs through row 2 only when the parent has siblings below.
        QCOMPARE(image.pixel(7, y2 + 1) == line, !parentLast);
    }

    void markIconAtIndentAndTitleFourteenPixelsRight() {
        GridRec g;
        platform::Surface s;
        setUp(g, s, 2);
        g.Indent[0] = 2;
        g.Marks[0] = QChar(10);
        GridRefresh(g, s, nullptr);
        const QImage& strip = markIconStrip();
        const int top = (g.RowHeight - 14) / 2;
        for (int y = 0; y < 14; ++y) {
            for (int x = 0; x < 12; ++x) {
                const bool opaque = (strip.pixel(12 + x, y) & 0xFFFFFF) == 0;
                const QRgb expected = opaque ? strip.pixel(x, y) : rgb(Back);
                QVERIFY2(s.image().pixel(2 + x, top + y) == expected,
                         qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            }
        }
        GridDrawRow(g, s, 0); // the text rectangle's left edge is set per row drawn
        QCOMPARE(g.CellRect[0].left, 2 + 14);
        // The title's first dark pixels are right of that edge, nothing in the gap after the icon.
        bool textSeen = false;
        for (int x = 14; x < 40 && !textSeen; ++x)
            for (int y = 0; y < g.RowHeight; ++y)
                if (qGray(s.image().pixel(x, y)) < 128) {
                    QVERIFY(x >= 16);
                    textSeen = true;
                    break;
                }
        QVERIFY(textSeen);
        // A row without a mark keeps the layout's left edge.
        GridDrawRow(g, s, 1);
        QCOMPARE(g.CellRect[0].left, 4);
    }

    void scrollingOneRowMovesPixelsAndStopsAtTheLastPage() {
        GridRec g;
        platform::Surface s;
        setUp(g, s, 40);
        GridRefresh(g, s, nullptr);
        const QImage before = s.image();
        const int rh = g.RowHeight, h = s.height();
        GridScrollTo(g, s, nullptr, 1, false);
        QCOMPARE(g.TopRow, 1);
        QCOMPARE(s.image().copy(0, 0, s.width(), h - rh), before.copy(0, rh, s.width(), h - rh));
        // The row that came into view is drawn exactly as a full repaint draws it.
        QImage scrolled = s.image();
        GridRefresh(g, s, nullptr);
        QCOMPARE(scrolled, s.image());
        // Scrolling back down by one row moves the pixels the other way.
        GridScrollTo(g, s, nullptr, 0, false);
        QCOMPARE(s.image(), before);

        g.TopRow = g.RowCount - g.PageRows;
        GridRefresh(g, s, nullptr);
        const QImage last = s.image();
        GridScrollTo(g, s, nullptr, g.TopRow + 1, false);
        QCOMPARE(g.TopRow, g.RowCount - g.PageRows);
        QCOMPARE(s.image(), last);
    }

    void scrollBarRangeForAShortList() {
        GridRec g;
        platform::Surface s;
        setUp(g, s, 5);
        QScrollBar bar(Qt::Vertical);
        QVERIFY(g.PageRows >= 20);
        GridSyncScroll(g, &bar);
        QCOMPARE(bar.maximum(), 0);
        QCOMPARE(bar.pageStep(), 32767);
        for (int i = 5; i < 50; ++i)
            GridAddRow(g, QStringLiteral("row"));
        g.TopRow = 45;
        GridSyncScroll(g, &bar);
        QCOMPARE(bar.maximum(), 50 - g.PageRows);
        QCOMPARE(bar.pageStep(), g.PageRows);
        QCOMPARE(g.TopRow, bar.maximum()); // a top row beyond the range is pulled back
    }

    void setCellOnAMissingRowBeepsAndRedrawsAVisibleCell() {
        GridRec g;
        platform::Surface s;
        setUp(g, s, 3);
        GridRefresh(g, s, nullptr);
        const int beeps = platform::beepCount();
        GridSetCell(g, &s, 0, 4, QStringLiteral("x"));
        QCOMPARE(platform::beepCount(), beeps + 1);
        const QImage before = s.image();
        GridSetCell(g, &s, 1, 1, QStringLiteral("a much longer address text"));
        QVERIFY(s.image() != before);
        QCOMPARE(GridCell(g, 1, 1), QStringLiteral("a much longer address text"));
    }

    void surfaceCopiesAndScrollDown() {
        platform::Surface s;
        s.setBackColour(0x00FF00);
        s.resize(4, 6);
        for (int y = 0; y < 6; ++y)
            s.fillRect(0, y, 3, y, quint32(y * 40)); // a different colour on every row
        const QImage before = s.image();
        // Moving content down must copy every row from the original, not from rows already moved.
        s.scroll(QRect(0, 0, 4, 4), 2);
        for (int y = 2; y < 6; ++y)
            QCOMPARE(s.image().pixel(0, y), before.pixel(0, y - 2));
        QCOMPARE(s.image().pixel(0, 0), before.pixel(0, 0));

        QImage source(2, 1, QImage::Format_RGB32);
        source.setPixel(0, 0, qRgb(0x0F, 0xF0, 0x00));
        source.setPixel(1, 0, qRgb(0xFF, 0xFF, 0xFF));
        s.fillRect(0, 0, 1, 0, 0x336699); // pixels (0,0) and (1,0)
        const QRgb d = s.image().pixel(0, 0);
        s.andCopy(0, 0, 2, 1, source, 0, 0);
        QCOMPARE(s.image().pixel(0, 0) & 0xFFFFFF, d & 0x0FF000 & 0xFFFFFF);
        QCOMPARE(s.image().pixel(1, 0), d);
        s.xorCopy(0, 0, 1, 1, source, 0, 0);
        QCOMPARE(s.image().pixel(0, 0) & 0xFFFFFF, (d & 0x0FF000) ^ 0x0FF000);
        // An XOR line drawn twice leaves no trace.
        const QImage plain = s.image();
        s.xorLine(1, 0, 1, 6, 0x00FF00);
        QVERIFY(s.image() != plain);
        s.xorLine(1, 0, 1, 6, 0x00FF00);
        QCOMPARE(s.image(), plain);
    }
};

QTEST_MAIN(GridPaintTest)
#include "GridPaintTest.moc"
