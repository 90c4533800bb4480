// Row store: the buffer form other subsystems rely on, growth, cell replacement and indexing.

#include "grid/RowStore.h"

#include <gtest/gtest.h>

using namespace grid;

namespace {

// Separators stand between the cells only, so row3("a", "b", "c") is five characters long. The row
// separator in front of a row is not included; a test that writes Text by hand adds it itself.
QString row3(const QString& a, const QString& b, const QString& c) {
    return a + QChar(CellSep) + b + QChar(CellSep) + c;
}

// Every invariant of the store that readers of Text and RowStart depend on.
void expectConsistent(const GridRec& g) {
    // An assertion, because the loop below reads RowStart up to index RowCount, one entry more
    // than there are rows. A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_GE(g.capacity(), g.RowCount + 1);
    EXPECT_EQ(g.RowColor.size(), g.RowStart.size());
    EXPECT_EQ(g.Selected.size(), g.RowStart.size());
    EXPECT_EQ(g.Indent.size(), g.RowStart.size());
    EXPECT_GE(g.Marks.size(), g.capacity());
    EXPECT_GE(g.TreeFlags.size(), g.capacity());
    for (int r = 0; r < g.RowCount; ++r) {
        // RowStart holds the 1-based position of the separator in front of each row, so row r has
        // RowStart[r + 1] - RowStart[r] - 1 characters: starts 1 and 16 mean 14. An empty row
        // still takes one position, hence the strict order.
        EXPECT_LT(g.RowStart[r], g.RowStart[r + 1]);
        EXPECT_EQ(g.at(g.RowStart[r]), RowSep) << "row " << r;
    }
    EXPECT_EQ(g.at(g.RowStart[g.RowCount]), EndMark);
    // An empty store has RowStart[0] at 0 but reports its end marker at 1, so the index entry
    // gives the end marker only once there is a row.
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
    // The sum is formed in unsigned 32-bit arithmetic and widened afterwards, so the expected
    // value is the positive 2147483661.
    EXPECT_EQ(g.CursorBackColor, qint64(0x80000000u + 13));
}

TEST(RowStore, firstRowIsWrittenFromPositionOne) {
    GridRec g;
    GridClear(g);
    GridAddRow(g, row3("abcde", "fgh", "ijkl"), 5);
    EXPECT_EQ(g.at(1), RowSep);
    // mid() counts from 0, at() from 1. The row's 5 + 1 + 3 + 1 + 4 = 14 characters start at index
    // 1, take positions 2 to 15 and leave 16 for the end marker.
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
    // 99 rows use up all 100 entries, since RowStart needs one more for the end marker. The next
    // row needs 101.
    for (int i = 0; i < 99; ++i) {
        GridAddRow(g, QString::number(i));
        // The codes run from 10 to 18 and never are 0, so a mark lost in the growth cannot pass
        // for an entry that was not set.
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
    // With 122880 characters the row has 122621. Its separator takes position 1, which puts the
    // end marker at 122623.
    EXPECT_EQ(g.RowStart[1], size - 257);
    EXPECT_EQ(g.Text.size(), size);
    // A separator and one character would leave only 255 characters behind the end marker, one
    // less than the 256 expectConsistent asks for, so even this row forces a growth step.
    GridAddRow(g, QStringLiteral("y"));
    EXPECT_EQ(g.Text.size(), size + 65536);
    EXPECT_EQ(GridCell(g, 0, 1), "y");
    expectConsistent(g);
}

TEST(RowStore, aRowLongerThanOneGrowthStepStillFits) {
    GridRec g;
    GridClear(g);
    // One growth step would give 122880 + 65536 = 188416 characters, too few for this row alone,
    // so the growth has to follow the length of the row.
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
    // The replaced cell is "title1", six characters, so the cases move the following rows by +13,
    // -5, -6 and 0.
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
    // This cell ends at the end marker and not at a separator. The change to row 0 that follows
    // then has to shift the row already changed here.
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
    // Replacing exactly as many characters as are written keeps the size of the buffer, and with
    // it the reserve behind the rows.
    g.Text.replace(0, shorter.size(), shorter);
    // The new content has 18 characters, so index 18 is position 19, the value expected in
    // RowStart[2].
    g.Text[shorter.size()] = QChar(EndMark);
    GridReindex(g);
    EXPECT_EQ(g.RowCount, 2);
    EXPECT_EQ(GridCell(g, 0, 1), "new1");
    EXPECT_EQ(g.RowStart[2], shorter.size() + 1);
    expectConsistent(g);

    // A text without any code 0 yields no rows.
    GridRec none;
    GridReserve(none);
    // Assigning the whole text drops whatever was reserved, leaving four characters and no end
    // marker to find.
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
    // The rows start at 1, 3, 9 and 14, the end marker stands at 16. A separator belongs to the
    // row behind it: position 2 gives row 0, position 3 row 1. The range runs past both ends
    // because positions before the first row give row 0 and those from 16 on give RowCount.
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
    // The copy includes the end marker's entry. It shows that the index GridAddRow builds row by
    // row equals the one GridReindex finds from the text alone.
    const std::vector<qint32> before(g.RowStart.begin(), g.RowStart.begin() + g.RowCount + 1);
    GridReindex(g);
    EXPECT_EQ(g.RowCount, 40000);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), g.RowStart.begin()));
}

namespace {

// Four rows of three cells, and the same rows as a plain list to compare against.
struct Fixture {
    GridRec g;
    // A test that changes a cell of g makes the same change here before it calls expectRows().
    QList<QStringList> rows;
    Fixture() {
        GridClear(g);
        for (int i = 0; i < 4; ++i) {
            rows.append(
                {QStringLiteral("title%1").arg(i), QStringLiteral("host/%1").arg(i), QStringLiteral("F%1.HTM").arg(i)});
            GridAddRow(g, rows.last().join(QChar(CellSep)));
        }
    }
    void expectRows() const {
        ASSERT_EQ(g.RowCount, rows.size());
        for (int r = 0; r < rows.size(); ++r)
            EXPECT_EQ(GridRowText(g, r), rows.at(r).join(QChar(CellSep))) << "row " << r;
        expectConsistent(g);
    }
};

// The name only labels failures. changesOf() drops it, so entries written just for a batch leave
// it empty.
struct Edit {
    const char* name;
    int col;
    int row;
    QString text;
};

// Same length, longer, shorter and empty cells on the first row, a middle row and the last
// cell of the last row, which stands right before the end marker.
const Edit edits[] = {
    {"same length, first row", 0, 0, QStringLiteral("TITLE0")},
    {"longer, first row", 0, 0, QStringLiteral("a far longer first title")},
    {"shorter, middle row", 1, 2, QStringLiteral("h")},
    {"empty, middle cell", 1, 1, QString()},
    {"longer, before the end marker", 2, 3, QStringLiteral("A_MUCH_LONGER_NAME.HTM")},
    {"shorter, before the end marker", 2, 3, QStringLiteral("x")},
    {"same length, last row", 0, 3, QStringLiteral("TITLE3")},
};

// The order of the list is kept, because the later of two changes to the same cell must win.
std::vector<CellChange> changesOf(std::initializer_list<Edit> list) {
    std::vector<CellChange> changes;
    for (const Edit& e : list)
        changes.push_back({e.col, e.row, e.text});
    return changes;
}

} // namespace

TEST(RowStore, setCellKeepsEveryOtherCellAndTheIndex) {
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        Fixture f;
        GridSetCell(f.g, nullptr, e.col, e.row, e.text);
        f.rows[e.row][e.col] = e.text;
        f.expectRows();
    }
    // All of them one after the other on one store.
    Fixture f;
    // Here each edit meets the results of the earlier ones: the last cell of row 3 grows to 22
    // characters and then shrinks to one.
    for (const Edit& e : edits) {
        GridSetCell(f.g, nullptr, e.col, e.row, e.text);
        f.rows[e.row][e.col] = e.text;
        f.expectRows();
    }
}

TEST(RowStore, aBatchOfCellsGivesWhatSingleChangesGive) {
    struct Case {
        const char* name;
        std::vector<CellChange> changes;
    };
    // The fixture's rows start at 1, 22, 43 and 64. In "grow then shrink" row 0 gains 16
    // characters and row 1 loses 6, so row 1 starts at 38 and row 2 at 53; in the reverse case
    // they start at 16 and 53. A batch has to shift each row by the sum of all changes before it.
    const Case cases[] = {
        {"every edit", changesOf({edits[1], edits[2], edits[3], edits[4]})},
        {"grow then shrink", changesOf({{"", 0, 0, QStringLiteral("a long long long title")}, {"", 0, 1, ""}})},
        {"shrink then grow", changesOf({{"", 0, 0, ""}, {"", 0, 1, QStringLiteral("a long long long title")}})},
        {"unsorted, all cells of one row",
         changesOf({{"", 2, 1, "f"}, {"", 0, 1, QStringLiteral("TTTTTTTTTTTT")}, {"", 1, 1, ""}})},
        {"same cell twice: the later wins",
         changesOf({{"", 0, 2, QStringLiteral("first")}, {"", 0, 2, QStringLiteral("second one")}})},
        {"same lengths only", changesOf({edits[0], edits[6]})},
        {"a row that does not exist is left out", changesOf({{"", 0, 4, "x"}, {"", 7, 0, "z"}, edits[5]})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture batch;
        Fixture single;
        GridSetCells(batch.g, nullptr, c.changes);
        // Changes made one at a time in list order are the reference for the batch.
        for (const CellChange& change : c.changes)
            GridSetCell(single.g, nullptr, change.col, change.row, change.text);
        expectConsistent(single.g);
        expectConsistent(batch.g);
        ASSERT_EQ(batch.g.RowCount, single.g.RowCount);
        for (int r = 0; r <= batch.g.RowCount; ++r)
            EXPECT_EQ(batch.g.RowStart[r], single.g.RowStart[r]) << "RowStart " << r;
        // Positions count from 1, so left() with the end marker's position takes the marker too.
        // What lies behind it is not content and is not compared.
        EXPECT_EQ(batch.g.Text.left(batch.g.RowStart[batch.g.RowCount]),
                  single.g.Text.left(single.g.RowStart[single.g.RowCount]));
    }
}

TEST(RowStore, setCellOnATextEditedWithoutReindexFindsTheRowsAgain) {
    // The owner appended a row behind the end marker's old place and did not re-index: the
    // cell change searches the end marker and indexes the rows behind the changed one again.
    Fixture f;
    const qint64 end = f.g.RowStart[f.g.RowCount];
    const QString extra = QChar(RowSep) + row3("t4", "u4", "f4");
    // Index end - 1 is the old end marker at position 85, which the new separator overwrites. The
    // nine characters of extra put the new end marker at position 94.
    f.g.Text.replace(end - 1, extra.size(), extra);
    f.g.Text[end - 1 + extra.size()] = QChar(EndMark);
    // The title grows from 6 to 26 characters, which moves the end marker from 94 to 114. That
    // position belongs in RowStart[5], although RowCount is still 4.
    GridSetCell(f.g, nullptr, 0, 1, QStringLiteral("a longer title than before"));
    EXPECT_EQ(f.g.RowCount, 4); // the count stays; the index entry behind the last row is the end
    EXPECT_EQ(GridCell(f.g, 0, 1), "a longer title than before");
    EXPECT_EQ(f.g.RowStart[5], GridEndMarker(f.g));
    GridReindex(f.g);
    EXPECT_EQ(f.g.RowCount, 5);
    EXPECT_EQ(GridRowText(f.g, 4), row3("t4", "u4", "f4"));
}
