// Row store: the buffer form other subsystems rely on, growth, cell replacement and indexing.

#include "grid/RowStore.h"

#include <gtest/gtest.h>

using namespace grid;

namespace {

QString row3(const QString& a, const QString& b, const QString& c) {
    return a + QChar(CellSep) + b + QChar(CellSep) + c;
}

// Every invariant of the store that readers of Text and RowStart depend on.
void expectConsistent(const GridRec& g) {
    ASSERT_GE(g.capacity(), g.RowCount + 1);
    EXPECT_EQ(g.RowColor.size(), g.RowStart.size());
    EXPECT_EQ(g.Selected.size(), g.RowStart.size());
    EXPECT_EQ(g.Indent.size(), g.RowStart.size());
    EXPECT_GE(g.Marks.size(), g.capacity());
    EXPECT_GE(g.TreeFlags.size(), g.capacity());
    for (int r = 0; r < g.RowCount; ++r) {
        EXPECT_LT(g.RowStart[r], g.RowStart[r + 1]);
        EXPECT_EQ(g.at(g.RowStart[r]), RowSep) << "row " << r;
    }
    EXPECT_EQ(g.at(g.RowStart[g.RowCount]), EndMark);
    EXPECT_EQ(GridEndMarker(g), g.RowCount > 0 ? g.RowStart[g.RowCount] : 1);
    EXPECT_GE(g.Text.size() - g.RowStart[g.RowCount], 256);
}

} // namespace

TEST(RowStore, clearLeavesAnEmptyStoreWithTheFirstReservation) {
    GridRec g;
    GridClear(g);
    EXPECT_EQ(g.RowCount, 0);
    EXPECT_EQ(g.RowStart[0], 0);
    EXPECT_EQ(GridEndMarker(g), 1);
    EXPECT_EQ(g.Text.size(), 122880);
    EXPECT_EQ(g.capacity(), 100);
    EXPECT_EQ(g.Marks.size(), 100);
    EXPECT_EQ(GridCell(g, 0, 0), QString());
    EXPECT_EQ(g.CursorBackColor, qint64(0x80000000u + 13));
}

TEST(RowStore, firstRowIsWrittenFromPositionOne) {
    GridRec g;
    GridClear(g);
    GridAddRow(g, row3("abcde", "fgh", "ijkl"), 5);
    EXPECT_EQ(g.at(1), RowSep);
    EXPECT_EQ(g.Text.mid(1, 14), row3("abcde", "fgh", "ijkl"));
    EXPECT_EQ(g.at(16), EndMark);
    EXPECT_EQ(g.RowStart[0], 1);
    EXPECT_EQ(g.RowStart[1], 16);
    EXPECT_EQ(g.RowColor[0], 5);
    EXPECT_EQ(GridRowText(g, 0), row3("abcde", "fgh", "ijkl"));
    EXPECT_EQ(GridCell(g, 0, 0), "abcde");
    EXPECT_EQ(GridCell(g, 1, 0), "fgh");
    EXPECT_EQ(GridCell(g, 2, 0), "ijkl"); // the last cell has no code 2 after it
    EXPECT_EQ(GridCell(g, 5, 0), QString());
    EXPECT_EQ(GridCell(g, 0, 1), QString());
}

TEST(RowStore, hundredthRowGrowsThePerRowArraysBy200AndKeepsMarks) {
    GridRec g;
    GridClear(g);
    for (int i = 0; i < 99; ++i) {
        GridAddRow(g, QString::number(i));
        g.Marks[i] = QChar(10 + i % 9);
    }
    EXPECT_EQ(g.capacity(), 100);
    GridAddRow(g, QStringLiteral("99"));
    EXPECT_EQ(g.capacity(), 300);
    EXPECT_EQ(g.Marks.size(), 300);
    EXPECT_EQ(g.TreeFlags.size(), 300);
    for (int i = 0; i < 99; ++i)
        ASSERT_EQ(g.markOf(i), 10 + i % 9);
    EXPECT_EQ(g.markOf(99), 0);
    expectConsistent(g);
}

TEST(RowStore, bufferGrowsByExactly65536WithinTheMargin) {
    GridRec g;
    GridClear(g);
    const qint64 size = g.Text.size();
    // The largest first row that needs no growth (1 + length + 2 = size - 256) leaves the end
    // marker 257 characters before the end; one more character of row does not fit.
    GridAddRow(g, QString(int(size - 259), QLatin1Char('x')));
    EXPECT_EQ(g.RowStart[1], size - 257);
    EXPECT_EQ(g.Text.size(), size);
    GridAddRow(g, QStringLiteral("y"));
    EXPECT_EQ(g.Text.size(), size + 65536);
    EXPECT_EQ(GridCell(g, 0, 1), "y");
    expectConsistent(g);
}

TEST(RowStore, aRowLongerThanOneGrowthStepStillFits) {
    GridRec g;
    GridClear(g);
    const QString huge(200000, QLatin1Char('h'));
    GridAddRow(g, huge);
    GridAddRow(g, QStringLiteral("after"));
    EXPECT_EQ(GridCell(g, 0, 0), huge);
    EXPECT_EQ(GridCell(g, 0, 1), "after");
    expectConsistent(g);
}

TEST(RowStore, setCellShiftsTheFollowingRowsBothWays) {
    struct Case {
        const char* name;
        QString replacement;
    };
    const Case cases[] = {{"longer", QStringLiteral("a much longer title")},
                          {"shorter", QStringLiteral("t")},
                          {"empty", QString()},
                          {"same length", QStringLiteral("TITLE1")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridRec g;
        GridClear(g);
        for (int i = 0; i < 5; ++i)
            GridAddRow(g, row3(QStringLiteral("title%1").arg(i), QStringLiteral("url%1").arg(i),
                               QStringLiteral("file%1").arg(i)));
        GridSetCell(g, nullptr, 0, 1, c.replacement);
        EXPECT_EQ(g.RowCount, 5);
        EXPECT_EQ(GridCell(g, 0, 1), c.replacement);
        EXPECT_EQ(GridCell(g, 1, 1), "url1");
        for (int i : {0, 2, 3, 4}) {
            EXPECT_EQ(GridCell(g, 0, i), QStringLiteral("title%1").arg(i));
            EXPECT_EQ(GridCell(g, 2, i), QStringLiteral("file%1").arg(i));
        }
        expectConsistent(g);
    }
}

TEST(RowStore, setCellOnTheLastCellAndMiddleCell) {
    GridRec g;
    GridClear(g);
    GridAddRow(g, row3("a", "b", "c"));
    GridAddRow(g, row3("d", "e", "f"));
    GridSetCell(g, nullptr, 2, 1, QStringLiteral("FFFF"));
    GridSetCell(g, nullptr, 1, 0, QStringLiteral("BB"));
    EXPECT_EQ(GridRowText(g, 0), row3("a", "BB", "c"));
    EXPECT_EQ(GridRowText(g, 1), row3("d", "e", "FFFF"));
    // A column the row does not have changes nothing.
    GridSetCell(g, nullptr, 7, 0, QStringLiteral("zzz"));
    EXPECT_EQ(GridRowText(g, 0), row3("a", "BB", "c"));
    expectConsistent(g);
}

TEST(RowStore, reindexCountsOnlyRowsBeforeTheEndMarker) {
    GridRec g;
    GridClear(g);
    for (int i = 0; i < 6; ++i)
        GridAddRow(g, row3(QStringLiteral("t%1").arg(i), "u", "f"));
    // Write a shorter content from position 1, as a filtered list does; the old rows remain
    // behind the new end marker.
    const QString shorter = QChar(RowSep) + row3("new0", "u", "f") + QChar(RowSep) + row3("new1", "u", "f");
    g.Text.replace(0, shorter.size(), shorter);
    g.Text[shorter.size()] = QChar(EndMark);
    GridReindex(g);
    EXPECT_EQ(g.RowCount, 2);
    EXPECT_EQ(GridCell(g, 0, 1), "new1");
    EXPECT_EQ(g.RowStart[2], shorter.size() + 1);
    expectConsistent(g);

    // A text without any code 0 yields no rows.
    GridRec none;
    GridReserve(none);
    none.Text = QChar(RowSep) + QStringLiteral("abc");
    GridReindex(none);
    EXPECT_EQ(none.RowCount, 0);
}

TEST(RowStore, rowAtPosMatchesTheLinearDefinition) {
    GridRec g;
    GridClear(g);
    EXPECT_EQ(GridRowAtPos(g, 1), 0); // empty store
    const QStringList rows = {"a", row3("bb", "c", ""), "dddd", "e"};
    for (const QString& r : rows)
        GridAddRow(g, r);
    const qint64 end = g.RowStart[g.RowCount];
    for (qint64 pos = -1; pos <= end + 3; ++pos) {
        int expected = g.RowCount;
        for (int r = 0; r < g.RowCount; ++r) {
            if (pos < g.RowStart[r + 1]) {
                expected = r;
                break;
            }
        }
        ASSERT_EQ(GridRowAtPos(g, pos), expected) << "position " << pos;
    }
    EXPECT_EQ(GridRowAtPos(g, end - 1), g.RowCount - 1); // inside the last row
    EXPECT_EQ(GridRowAtPos(g, end), g.RowCount);         // the end marker
}

TEST(RowStore, manyRowsKeepTheInvariants) {
    GridRec g;
    GridClear(g);
    for (int i = 0; i < 40000; ++i)
        GridAddRow(g, row3(QStringLiteral("title %1").arg(i), QStringLiteral("host/%1").arg(i), "f.htm"));
    EXPECT_EQ(g.RowCount, 40000); // beyond the 16-bit range
    EXPECT_EQ(GridCell(g, 1, 39999), "host/39999");
    expectConsistent(g);
    const std::vector<qint32> before(g.RowStart.begin(), g.RowStart.begin() + g.RowCount + 1);
    GridReindex(g);
    EXPECT_EQ(g.RowCount, 40000);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), g.RowStart.begin()));
}
