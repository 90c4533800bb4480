/*
 * Runs a ListPresentation over small catalogues and checks the grid it fills, the order it leaves
 * in the catalogue and the calls it makes to its host. start() packs the rows into a catalogue,
 * hands over pointers to the fixture's members and shows the list in URL order; a test then
 * presses buttons or picks menu items and reads the result back. Since grid, catalogue, colours
 * and settings are shared by pointer, a test can also change them between two presses. Further
 * tests cover the date key, the rule toggles and the font registry, which need no presentation.
 */
#include "catalogue/Catalogue.h"
#include "grid/GridRec.h"
#include "grid/RowStore.h"
#include "platform/DriveMap.h"
#include "platform/FileSystem.h"
#include "platform/SystemTime.h"
#include "presentation/DisplayOptions.h"
#include "presentation/FontRegistry.h"
#include "presentation/ListPresentation.h"
#include "presentation/PresentationHost.h"
#include "presentation/SortList.h"
#include "settings/LevelColourTable.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"
#include "util/Collation.h"

#include <QTemporaryDir>

#include <numeric>
#include <random>

#include <gtest/gtest.h>

namespace {

namespace keys = settings::keys;

// A row as the tests write it. A level 1 row starts a group that runs up to the next level 1 row.
struct Row {
    int level;
    QString title;
    QString file;
    QDateTime date; // invalid: no file date
};

QString address(int i) {
    return QStringLiteral("host/%1").arg(i);
}

// Packs rows as the catalogue holds them: character 8 starts a row, character 2 separates its
// title, address and file, and a single 0 ends the whole text. The first row of kSite becomes 8,
// Zeta site, 2, host/0, 2, z.htm. Levels, states, serials and dates lie beside the text with one
// entry per row, in the same order.
catalogue::Catalogue catalogueOf(const std::vector<Row>& rows) {
    catalogue::Catalogue c;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        c.rowText += QChar(8) + r.title + QChar(2) + address(int(i)) + QChar(2) + r.file;
        // The level is the character's code itself, not a digit.
        c.levels += QChar(r.level);
        // Runs through 10, 11 and 12, so neighbouring rows differ and a mark that does not move
        // with its row is noticed by expectConsistent().
        c.states += QChar(10 + int(i) % 3);
        c.fileSerials << int(i);
        // 0 means no file date, the value that dateSortKey() treats as the oldest.
        c.fileDates << (r.date.isValid() ? platform::dateTimeToFileTime(r.date) : 0);
    }
    c.rowText += QChar(0);
    return c;
}

QStringList titles(const grid::GridRec& g) {
    QStringList out;
    for (int r = 0; r < g.RowCount; ++r)
        out << grid::GridCell(g, 0, r);
    return out;
}

// Every row's cells, mark and order entry agree with the catalogue row it shows, and the end
// marker follows the last row.
void expectConsistent(const grid::GridRec& g, const catalogue::Catalogue& c) {
    for (int r = 0; r < g.RowCount; ++r) {
        // A grid row finds its catalogue row through the order list; in the first-level view the
        // grid has fewer rows than the catalogue.
        const int e = c.order.at(r);
        EXPECT_EQ(grid::GridRowText(g, r), c.rowCells(e).join(QChar(2))) << "row " << r;
        EXPECT_EQ(g.markOf(r), c.states.at(e).unicode()) << "row " << r;
    }
    // RowStart has one entry more than there are rows, and the last one points at the closing 0.
    EXPECT_EQ(g.at(g.RowStart[g.RowCount]), 0);
}

// Records the calls that the tests look at; the others do nothing.
class FakeHost : public presentation::PresentationHost {
public:
    QStringList consoleLines;
    QList<quint32> backgrounds;
    // Goes up and down with each call, so 0 after an action means that every switch to the busy
    // pointer was undone.
    int busy = 0;
    // Stays -1 until a row is gone to.
    int lastRow = -1;
    int labelChanges = 0;
    void setBusyPointer(bool on) override { busy += on ? 1 : -1; }
    void clearConsole() override { consoleLines.clear(); }
    void setConsoleBackground(quint32 colour) override { backgrounds << colour; }
    void appendConsoleLine(const QString& line) override { consoleLines << line; }
    // Leaves a line of its own, so that a test can tell the free space was shown last.
    void showFreeSpace() override { consoleLines << QStringLiteral("free"); }
    void clearSelection() override {}
    void goRowRefresh(int row) override { lastRow = row; }
    void redrawList() override {}
    void setListForeColour(quint32) override {}
    void focusList() override {}
    void labelButtonsChanged() override { ++labelChanges; }
    void processEvents() override {}
};

class PresentationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        platform::resetDriveMap(m_dir.path());
        // D: leads to a temporary folder of this test, so the settings file named below is created
        // there and starts out empty.
        platform::mapDrive(u'D', m_dir.path());
        platform::clearPathCache();
        store.setFile(QStringLiteral("D:\\Quilb.INI"));
        grid::GridClear(g);
        g.TreeLines = true;
        colours = settings::levelColourTable(1);
    }

    // Rebuilds the presentation over `rows` and shows it in URL order.
    presentation::ListPresentation& start(const std::vector<Row>& rows) {
        // The old contents are replaced in place; the presentation made below gets the address of
        // this member.
        catalogue = catalogueOf(rows);
        presentation::PresentationData data;
        data.list = &g;
        data.catalogue = &catalogue;
        data.levelColours = &colours;
        data.levelColouring = &colouring;
        data.store = &store;
        p = std::make_unique<presentation::ListPresentation>(data, host);
        p->showInPresentation();
        return *p;
    }

    QTemporaryDir m_dir;
    settings::SettingsStore store;
    grid::GridRec g;
    catalogue::Catalogue catalogue;
    std::array<int, 10> colours{};
    bool colouring = true;
    FakeHost host;
    // Declared last and so destroyed first, while the grid, store and host it works on still
    // exist.
    std::unique_ptr<presentation::ListPresentation> p;
};

QDateTime at(int year, int month, int day, int hour = 12) {
    return QDateTime(QDate(year, month, day), QTime(hour, 0, 0));
}

// Three groups: rows 0 and 1, rows 2 to 4, and row 5 alone. The titles mix upper and lower case,
// one has leading blanks, and two rows have no file, to reach the special cases of each order.
const std::vector<Row> kSite = {
    {1, QStringLiteral("Zeta site"), QStringLiteral("z.htm"), at(1997, 8, 29)},
    {2, QStringLiteral("zeta page"), QStringLiteral(""), QDateTime()},
    {1, QStringLiteral("  alpha site"), QStringLiteral("a.htm"), at(1998, 1, 2)},
    {2, QStringLiteral("Beta"), QStringLiteral("b.htm"), at(1996, 5, 5)},
    {3, QStringLiteral("beta deep"), QStringLiteral(""), QDateTime()},
    {1, QStringLiteral("Mid site"), QStringLiteral("m.htm"), at(1999, 3, 3)},
};

} // namespace

TEST(SortKeys, DateKeyIsCalendarTimeInHexadecimal) {
    const QDateTime utc(QDate(1997, 8, 29), QTime(12, 0, 0), Qt::UTC);
    // The key reads 7CD, 8, 1D, 0C, 00, 00: 1997, August, 29, 12 hours, no minutes or seconds. The
    // hour is that of UTC, so the result does not depend on the machine's time zone.
    EXPECT_EQ(presentation::dateSortKey(quint64(platform::dateTimeToFileTime(utc.toLocalTime()))),
              QStringLiteral("7CD81D0C0000"));
    EXPECT_EQ(presentation::dateSortKey(0), QStringLiteral("641101000000")); // no file: the oldest
}

TEST_F(PresentationTest, SortedOrdersAreFlatAndKeepTheRows) {
    presentation::ListPresentation& view = start(kSite);
    // Sorting only moves rows about, so the text must end where it ended before.
    const int endBefore = g.RowStart[g.RowCount];

    view.pressSortButton(0, false); // title
    EXPECT_EQ(view.sortMode(), presentation::SortTitle);
    // Leading blanks and case do not count in the order but stay in the title that is shown.
    EXPECT_EQ(titles(g), QStringList({"  alpha site", "Beta", "beta deep", "Mid site", "zeta page", "Zeta site"}));
    EXPECT_EQ(g.Indent[1], 2); // flat
    EXPECT_EQ(g.RowStart[g.RowCount], endBefore);
    expectConsistent(g, catalogue);
    // The console showed the sorting line on its light background, then white and the free space.
    EXPECT_EQ(host.backgrounds, QList<quint32>({0xC0FFFF, 0xFFFFFF}));
    EXPECT_EQ(host.consoleLines.last(), QStringLiteral("free"));
    EXPECT_EQ(host.busy, 0);

    view.pressSortButton(1, false); // date: newest first, rows without a file last
    // At most one sort button is down; pressing another releases the first.
    EXPECT_FALSE(view.sortButtonPressed(0));
    EXPECT_TRUE(view.sortButtonPressed(1));
    // The two rows without a file share the same key and so keep their list order, zeta page
    // before beta deep.
    EXPECT_EQ(titles(g), QStringList({"Mid site", "  alpha site", "Zeta site", "Beta", "zeta page", "beta deep"}));
    expectConsistent(g, catalogue);

    view.pressSortButton(2, false); // file name: empty names last, in list order
    EXPECT_EQ(titles(g), QStringList({"  alpha site", "Beta", "Mid site", "Zeta site", "zeta page", "beta deep"}));
    expectConsistent(g, catalogue);
}

TEST_F(PresentationTest, FileNameOrderPutsRowsWithoutANameAfterEveryName) {
    // Names that a collator places after most fillers: kanji, compatibility ideographs, Hangul.
    const std::vector<Row> rows = {
        {1, QStringLiteral("no file 1"), QString(), QDateTime()},
        {1, QStringLiteral("news"), QStringLiteral("本日のニュース.htm"), QDateTime()},
        {1, QStringLiteral("taka"), QStringLiteral("髙.htm"), QDateTime()},
        {1, QStringLiteral("no file 2"), QString(), QDateTime()},
        {1, QStringLiteral("saki"), QStringLiteral("﨑.htm"), QDateTime()},
        {1, QStringLiteral("hangul"), QStringLiteral("한국.htm"), QDateTime()},
        {1, QStringLiteral("latin"), QStringLiteral("Top.htm"), QDateTime()},
    };
    presentation::ListPresentation& view = start(rows);
    view.pressSortButton(2, false);
    const QStringList sorted = titles(g);
    ASSERT_EQ(sorted.size(), 7);
    EXPECT_EQ(sorted.mid(5), QStringList({"no file 1", "no file 2"}));
    EXPECT_EQ(sorted.first(), QStringLiteral("latin"));
    // Where these four stand among themselves is the collator's business; what matters is that
    // they come before the rows without a name.
    for (const char* named : {"news", "taka", "saki", "hangul"})
        EXPECT_LT(sorted.indexOf(QString::fromUtf8(named)), 5) << named;
    expectConsistent(g, catalogue);
}

TEST_F(PresentationTest, SecondPressReturnsToUrlOrderOnTheSameCatalogueRow) {
    presentation::ListPresentation& view = start(kSite);
    view.pressSortButton(0, false);
    g.CurRow = 1; // "Beta", catalogue row 3
    view.pressSortButton(0, false);
    EXPECT_EQ(view.sortMode(), presentation::SortUrl);
    EXPECT_FALSE(view.sortButtonPressed(0));
    EXPECT_EQ(titles(g), QStringList({"Zeta site", "zeta page", "  alpha site", "Beta", "beta deep", "Mid site"}));
    // The selection follows the catalogue row, not the position: grid row 1 under the title order
    // is row 3 in URL order.
    EXPECT_EQ(host.lastRow, 3);
    // Row 4 has level 3, and each level below the first adds 16 to the base of 2; the flat orders
    // give every row 2.
    EXPECT_EQ(g.Indent[4], 2 + 2 * 16); // levels are back
}

TEST_F(PresentationTest, FirstLevelViewListsLevelOneRowsIncludingTheLast) {
    presentation::ListPresentation& view = start(kSite);
    g.CurRow = 4; // "beta deep": its level-1 ancestor is "  alpha site"
    view.pressLevelButton();
    EXPECT_TRUE(view.firstLevelView());
    EXPECT_EQ(titles(g), QStringList({"Zeta site", "  alpha site", "Mid site"}));
    expectConsistent(g, catalogue);
    // The selected page is not in this view, so the selection goes to the top row of its group,
    // which is grid row 1 here.
    EXPECT_EQ(host.lastRow, 1);

    // Sorting the first level by title keeps to the first level.
    view.pressSortButton(0, false);
    EXPECT_EQ(titles(g), QStringList({"  alpha site", "Mid site", "Zeta site"}));
}

TEST_F(PresentationTest, RightPressInFirstLevelViewSortsGroupsWithTheirPages) {
    presentation::ListPresentation& view = start(kSite);
    view.pressLevelButton();
    // The second argument stands for the right button. In the first-level view it brings the pages
    // back and sorts whole groups by the title of their level 1 row.
    view.pressSortButton(0, true);
    EXPECT_FALSE(view.firstLevelView());
    EXPECT_EQ(view.sortMode(), presentation::SortFirstLevelTitle);
    EXPECT_TRUE(view.sortButtonPressed(0));
    // Inside a group the pages keep their URL order.
    EXPECT_EQ(titles(g), QStringList({"  alpha site", "Beta", "beta deep", "Mid site", "Zeta site", "zeta page"}));
    EXPECT_EQ(g.Indent[2], 2 + 2 * 16); // groups keep their levels
    EXPECT_EQ(g.treeFlagsOf(2), 2);     // "beta deep" ends the alpha group
    // The last row of the list closes its group as well.
    EXPECT_EQ(g.treeFlagsOf(5), 2);
    EXPECT_EQ(g.treeFlagsOf(0), 0);
    expectConsistent(g, catalogue);
    EXPECT_FALSE(view.treeItemEnabled());

    // The level button leaves mode 5 first, then shows the first level in URL order.
    view.pressLevelButton();
    EXPECT_EQ(view.sortMode(), presentation::SortUrl);
    EXPECT_TRUE(view.firstLevelView());
    EXPECT_EQ(titles(g), QStringList({"Zeta site", "  alpha site", "Mid site"}));
}

TEST_F(PresentationTest, GroupSortKeepsRowsBeforeTheFirstTopLevelRow) {
    presentation::ListPresentation& view =
        start({{2, "orphan", "o.htm", {}}, {1, "b", "b.htm", {}}, {1, "a", "a.htm", {}}, {2, "a child", "", {}}});
    view.sortByFirstLevelTitle();
    // The orphan has no level 1 row to be sorted by, so it stays in front, although its title
    // would come after the others.
    EXPECT_EQ(titles(g), QStringList({"orphan", "a", "a child", "b"}));
    expectConsistent(g, catalogue);
}

TEST_F(PresentationTest, MenuItemsFollowTheButtons) {
    // Menu positions are one above the button numbers, with 0 for URL order: sortMenu(1) matches
    // button 0 and sortMenu(3) matches button 2.
    presentation::ListPresentation& view = start(kSite);
    view.sortMenu(1);
    EXPECT_EQ(view.sortMode(), presentation::SortTitle);
    view.sortByFirstLevelTitle(); // from title order: releases, then the right press
    EXPECT_EQ(view.sortMode(), presentation::SortFirstLevelTitle);
    view.sortMenu(1);
    EXPECT_EQ(view.sortMode(), presentation::SortTitle);
    EXPECT_TRUE(view.sortButtonPressed(0));
    view.sortMenu(3);
    EXPECT_EQ(view.sortMode(), presentation::SortFileName);
    EXPECT_TRUE(view.sortButtonPressed(2));
    view.sortMenu(3); // already there: nothing
    EXPECT_EQ(view.sortMode(), presentation::SortFileName);
    view.sortMenu(0);
    EXPECT_EQ(view.sortMode(), presentation::SortUrl);
    EXPECT_FALSE(view.sortButtonPressed(2));
    EXPECT_TRUE(view.treeItemEnabled());
}

// The order of a sorted list box worked out one comparison at a time: the collator's keys,
// then the exact text, equal texts in list order; descending reverses the comparison.
std::vector<int> listBoxOrderOf(const QStringList& texts, bool descending) {
    std::vector<QCollatorSortKey> keys;
    for (const QString& t : texts)
        keys.push_back(util::listBoxSortKey(t));
    std::vector<int> order(size_t(texts.size()));
    std::iota(order.begin(), order.end(), 0);
    // Must be a stable sort: equal texts keep list order in both directions, which a reversed
    // ascending result would not give.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        int r = keys[size_t(a)].compare(keys[size_t(b)]);
        if (r == 0)
            r = QString::compare(texts[a], texts[b], Qt::CaseSensitive);
        return descending ? r > 0 : r < 0;
    });
    return order;
}

TEST_F(PresentationTest, LargeSortsGiveTheListBoxOrderOfOneComparisonAtATime) {
    // Enough rows for every thread of the sort. Titles repeat, differ in width, kana form,
    // case and leading blanks, share long starts (keys longer than the part compared first),
    // are empty or hold only ignorable control codes; dates repeat to the second, fall before
    // 1970 off a day's boundary, and lie past the year 4095 where the key grows a digit.
    const QStringList words = {"京都",
                               "ｶﾞｲﾄﾞ",
                               "ガイド",
                               "がいど",
                               "Guide",
                               "guide",
                               "ＧＵＩＤＥ",
                               "",
                               QString(QChar(1)),
                               "温泉の案内 - 第1回",
                               "温泉の案内 - 第12回",
                               "温泉の案内 - 第2回"};
    const quint64 times[] = {0,
                             1,
                             116444736000000000ULL - 10000,        // a millisecond before 1970
                             116444736000000000ULL - 864000000000, // a day before
                             116444736000000000ULL - 864000000001,
                             125000000000000000ULL,
                             125000000000000000ULL + 9999999, // the same second
                             787000000000000000ULL,           // the year 4095
                             790000000000000000ULL,           // past 4095
                             1999000000000000000ULL,          // 7935: 1F0.. orders before
                             2080300000000000000ULL,          // 8193: 200..
                             ~0ULL};
    // A fixed seed, so that every run sorts the same rows.
    std::mt19937 random(11);
    std::vector<Row> rows;
    std::vector<quint64> dates;
    const int count = 40000;
    for (int i = 0; i < count; ++i) {
        QString title = QString(int(random() % 3 == 0), u' ') + words.at(int(random() % words.size()));
        // Half of the titles get the long tail. With 40 numbers behind it, many titles share a
        // long start and many are equal.
        if (random() % 2)
            title += QStringLiteral("の旅行日記とホームページのお知らせ") + QString::number(random() % 40);
        // About one row in five has no file. The other 32000 or so share 5000 names, so names
        // repeat too.
        rows.push_back({1, title, random() % 5 ? QStringLiteral("p%1.htm").arg(random() % 5000) : QString(), {}});
        // One date in four is spread over the 429 seconds after a fixed moment, the range of a
        // 32-bit count of 100 ns steps.
        dates.push_back(random() % 4 ? times[random() % std::size(times)] : 125000000000000000ULL + random());
    }
    presentation::ListPresentation& view = start(rows);
    // Written into the catalogue directly, because a QDateTime in Row could not carry values such
    // as 1 or the largest 64-bit number. This works because the dates are read at the press, not
    // in start().
    for (int i = 0; i < count; ++i)
        catalogue.fileDates[i] = dates[size_t(i)];
    // Only the first RowCount entries of the order belong to the grid.
    const auto listed = [&] { return std::vector<int>(catalogue.order.begin(), catalogue.order.begin() + g.RowCount); };

    QStringList titles;
    for (const Row& r : rows) {
        qsizetype blanks = 0;
        while (blanks < r.title.size() && r.title.at(blanks) == u' ')
            ++blanks;
        // The title order skips leading blanks, so the expected order is worked out from titles
        // without them.
        titles << r.title.mid(blanks);
    }
    view.pressSortButton(0, false);
    EXPECT_TRUE(listed() == listBoxOrderOf(titles, false));

    QStringList dateKeys;
    for (const quint64 t : dates)
        dateKeys << presentation::dateSortKey(t);
    view.pressSortButton(1, false);
    // Dates are ordered by the text of their keys, not by number; the expected order is built from
    // the same keys, newest first.
    EXPECT_TRUE(listed() == listBoxOrderOf(dateKeys, true));

    QStringList names;
    std::vector<int> unnamed;
    std::vector<int> named;
    // An empty name would be sorted to the front by comparison, so the rows without one are kept
    // out and appended in list order. The list of named rows leads from a position among the names
    // back to the row.
    for (int i = 0; i < count; ++i) {
        if (rows[size_t(i)].file.isEmpty()) {
            unnamed.push_back(i);
        } else {
            named.push_back(i);
            names << rows[size_t(i)].file;
        }
    }
    std::vector<int> byName;
    for (const int i : listBoxOrderOf(names, false))
        byName.push_back(named[size_t(i)]);
    byName.insert(byName.end(), unnamed.begin(), unnamed.end());
    view.pressSortButton(2, false);
    EXPECT_TRUE(listed() == byName);
}

TEST_F(PresentationTest, ColourShiftTenTimesReturnsToTheStart) {
    presentation::ListPresentation& view = start(kSite);
    store.writeNumber(keys::TopColor, 4);
    colours = settings::levelColourTable(4);
    const auto before = colours;
    view.shiftLevelColours();
    EXPECT_EQ(colours, settings::levelColourTable(5));
    EXPECT_EQ(store.readNumber(keys::TopColor, 1), 5);
    EXPECT_EQ(g.RowColor[1], colours[1]); // re-applied: level 2 has the new colour
    // Nine more shifts after the one above. The numbers go round in ten steps, so 4 is reached
    // again and the stored setting with it.
    for (int i = 1; i < 10; ++i)
        view.shiftLevelColours();
    EXPECT_EQ(colours, before);
    EXPECT_EQ(store.readNumber(keys::TopColor, 1), 4);
}

TEST_F(PresentationTest, ButtonsOnAnEmptyCatalogueOnlyChangeState) {
    presentation::ListPresentation& view = start({});
    view.pressSortButton(1, false);
    EXPECT_EQ(view.sortMode(), presentation::SortDate);
    EXPECT_EQ(g.RowCount, 0);
    // With no rows there is nothing to go to, so the host is not asked to.
    EXPECT_EQ(host.lastRow, -1);
    view.pressLevelButton();
    EXPECT_TRUE(view.firstLevelView());
}

TEST_F(PresentationTest, RuleTogglesAndThe3DLook) {
    store.writeFlag(keys::KeiDispH, false);
    store.writeFlag(keys::KeiDispV, false);
    quint32 back = 0xFFFFFF;
    // The background is passed by reference and may be changed; the last argument is the number of
    // colours of the screen.
    presentation::toggle3DRules(g, store, back, 1 << 24);
    EXPECT_TRUE(g.Line3D);
    // Set flags are stored as -1. The 3D look switches both rules on, as it draws with them.
    EXPECT_EQ(store.readNumber(keys::KeiDispH, 0), -1);
    EXPECT_EQ(store.readNumber(keys::KeiDispV, 0), -1);
    EXPECT_EQ(store.readNumber(keys::ListLine3D, 0), -1);
    EXPECT_EQ(g.HLineWidth, 1);
    EXPECT_EQ(g.VLineWidth, 1);
    EXPECT_EQ(back, 0xF0F0F0u);
    EXPECT_EQ(store.readText(keys::ListBackCol), QString()); // the setting is left alone

    presentation::toggleHorizontalRules(g, store);
    EXPECT_EQ(g.HLineWidth, 0);
    // The 3D look cannot stay without one of its rules, so switching that rule off ends it in the
    // settings too.
    EXPECT_FALSE(g.Line3D);
    // The default passed here differs from the expected value, so a setting that was never written
    // would fail.
    EXPECT_EQ(store.readNumber(keys::ListLine3D, -1), 0);

    // Another background stays; a palette screen gets the darker grey.
    quint32 coloured = 0x80FFFF;
    presentation::toggle3DRules(g, store, coloured, 256);
    EXPECT_EQ(coloured, 0x80FFFFu);
    presentation::toggle3DRules(g, store, back, 256); // off again
    // A new variable, because the earlier one was already turned grey and only white is replaced.
    quint32 white = 0xFFFFFF;
    presentation::toggle3DRules(g, store, white, 256);
    EXPECT_EQ(white, 0xE0E0E0u);

    // A flag stored as 1 by hand still switches off.
    store.writeNumber(keys::UseJPGonly, 1);
    // Returns the new state. Any value but 0 counts as set.
    EXPECT_FALSE(presentation::toggleFlagSetting(store, keys::UseJPGonly, 0));
    EXPECT_EQ(store.readNumber(keys::UseJPGonly, 5), 0);
}

TEST(FontRegistry, OffersTheFixedNamesTheScreenHas) {
    presentation::FontRegistry registry;
    registry.registerNames({"@ＭＳ 明朝", "Courier", "", "ＭＳ 明朝", "System", "DejaVu Sans"});
    // The empty name and the one starting with @ are not registered, which leaves four of six.
    EXPECT_EQ(registry.size(), 4);
    // The order is that of the fixed list, not of the registration. DejaVu Sans is registered but
    // not on that list, so it is not offered.
    EXPECT_EQ(registry.offeredNames(), QStringList({"System", "ＭＳ 明朝", "Courier"})); // no Arial here

    presentation::FontRegistry full;
    QStringList many;
    for (int i = 0; i < 450; ++i)
        many << QStringLiteral("Font %1").arg(i);
    many << QStringLiteral("Arial");
    full.registerNames(many);
    EXPECT_EQ(full.size(), presentation::FontRegistry::kCapacity);
    // Once the registry is full, later names are dropped and earlier ones stay, so Arial, the last
    // of 451, is missing.
    EXPECT_FALSE(full.contains(QStringLiteral("Arial")));
}
