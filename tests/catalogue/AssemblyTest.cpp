// The catalogue assembly and the level tree: how history addresses find their files, which
// addresses are placed, the levels and group rows of the tree, the pages without an address,
// and the sorting engine under them. Each case is checked on the resulting rows, levels and
// states.

#include "catalogue/Assembly.h"
#include "AssemblyFixture.h"
#include "catalogue/LevelTree.h"
#include "catalogue/ListFiles.h"
#include "catalogue/SortedList.h"
#include "catalogue/TitleReader.h"
#include "util/Collation.h"

#include <gtest/gtest.h>

using namespace catalogue;
using catalogue::test::CacheFixture;

namespace {

// Adds the whole run to the cache fixture. Pages, index records and history records have to be set
// up before assemble(), because scan() writes both index files from what was gathered so far and
// then reads the view folder. The result stays in `texts`, where rows(), levels() and states()
// look for it.
struct Assembled : CacheFixture {
    bool assemble() {
        if (!scan())
            return false;
        // The Assembly ends with this call, but it works on the fixture's own texts, so the
        // catalogue, URL list and scan list outlive it and a test can run another Assembly over
        // them.
        Assembly assembly(folders, texts, prog.settings, ui, state);
        return assembly.AssembleCatalogue();
    }
};

// Joins the codes in the form states() returns: st({11, 10, 10}) gives "11,10,10", so a mismatch
// shows the whole sequence at once.
QString st(std::initializer_list<int> codes) {
    QStringList out;
    for (int c : codes)
        out.append(QString::number(c));
    return out.join(u',');
}

} // namespace

TEST(Assembly, HistoryTitlesFindTheirCacheFiles) {
    // "Index (3)" loses its number and matches index(3).htm whose own title is Index; a title
    // ending with the host in parentheses is compared without it.
    Assembled a;
    a.page(QStringLiteral("index(3).htm"), QStringLiteral("Index"));
    a.page(QStringLiteral("index.htm"), QStringLiteral("Something else"));
    a.page(QStringLiteral("top.htm"), QStringLiteral("Welcome"));
    a.visited(QStringLiteral("www.a.jp/index.html"), QStringLiteral("Index (3)"));
    a.visited(QStringLiteral("www.b.jp/top.htm"), QStringLiteral("Welcome (www.b.jp)"));
    ASSERT_TRUE(a.assemble());
    EXPECT_EQ(a.rows(), QStringList({QStringLiteral("Index|www.a.jp/index.html|index(3).htm"),
                                     QStringLiteral("Welcome|www.b.jp/top.htm|top.htm"),
                                     QStringLiteral("Something else||index.htm")}));
    // Two hosts with a single page each need no group row, and a page without an address stands at
    // level 1 too, hence three ones.
    EXPECT_EQ(a.levels(), QStringLiteral("111"));
    EXPECT_EQ(a.states(), st({10, 10, 10}));
    // The matched file is tied to its address, so it is not among the pages without one.
    EXPECT_NE(
        a.texts.scan.scanList.at(a.texts.scan.scanList.indexOfPath(QStringLiteral("cache1\\index(3).htm"))).urlNumber,
        0);
}

// The history has host/page while the index names host/page.htm; in both rounds the row gets the
// longer address. The title differs: an existing URL list record keeps its own, Known, otherwise
// the row shows P, which the history and the page both give.
TEST(Assembly, AnAddressWithoutExtensionIsPlacedAsItsHtmFile) {
    for (const bool known : {true, false}) {
        SCOPED_TRACE(known ? "extended address known" : "extended address new");
        Assembled a;
        a.page(QStringLiteral("page.htm"), QStringLiteral("P"));
        a.indexed(QStringLiteral("host/page.htm"), QStringLiteral("page.htm"));
        a.visited(QStringLiteral("host/page"), QStringLiteral("P"));
        if (known)
            a.texts.urlList.append(QStringLiteral("Known"), QStringLiteral("host/page.htm"), u' ');
        ASSERT_TRUE(a.assemble());
        EXPECT_EQ(a.rows(), QStringList(known ? QStringLiteral("Known|host/page.htm|page.htm")
                                              : QStringLiteral("P|host/page.htm|page.htm")));
        EXPECT_EQ(a.levels(), QStringLiteral("1"));
        EXPECT_EQ(a.states(), st({10}));
    }
}

TEST(Assembly, AllAddressesModeAddsAddressesWithoutFiles) {
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all ? "all addresses" : "ordinary");
        Assembled a;
        // Has to be set before assemble(), which hands the state to the Assembly.
        a.state.allAddresses = all;
        a.page(QStringLiteral("a.htm"), QStringLiteral("A"));
        a.indexed(QStringLiteral("host/a.htm"), QStringLiteral("a.htm"));
        a.visited(QStringLiteral("host/a.htm"), QStringLiteral("A"));
        // No page and no index record belong to this address. That leaves it out of the ordinary
        // catalogue; in the other mode it becomes a row with an empty file cell and state 11
        // instead of 10.
        a.visited(QStringLiteral("other.jp/dir/"), QStringLiteral("D"));
        ASSERT_TRUE(a.assemble());
        if (all) {
            // The trailing "/" is dropped; without a record of that address the title is the host.
            EXPECT_EQ(a.rows(),
                      QStringList({QStringLiteral("A|host/a.htm|a.htm"), QStringLiteral("other.jp/|other.jp/dir|")}));
            EXPECT_EQ(a.states(), st({10, 11}));
        } else {
            EXPECT_EQ(a.rows(), QStringList(QStringLiteral("A|host/a.htm|a.htm")));
        }
    }
}

TEST(Assembly, DynamicAddressesAndShortcutsWithoutAddressAreNotPlaced) {
    Assembled a;
    // With this mode on, an address without a file would be placed as well, so the absence of the
    // search address below comes from its form and not from the want of a file.
    a.state.allAddresses = true;
    a.visited(QStringLiteral("host/cgi-bin/search?q=1"), QStringLiteral("Search"));
    a.prog.writeHostFile(QStringLiteral("hist/メモ.URL"), "[InternetShortcut]\r\n");
    a.prog.writeHostFile(QStringLiteral("hist/Document Moved.URL"), "[InternetShortcut]\r\nURL=http://host/m.htm\r\n");
    a.page(QStringLiteral("s.htm"), QStringLiteral("Short"));
    a.prog.writeHostFile(QStringLiteral("hist/Short.URL"), "[InternetShortcut]\r\nURL=http://host/s.htm\r\n");
    // Scan and history pass are run by hand, without AssembleCatalogue(), so that the sorted
    // addresses can be looked at as the pass leaves them. The scan comes first because it writes
    // MM256.DAT and fills the scan list in which the file of host/s.htm is found.
    ASSERT_TRUE(a.scan());
    Assembly assembly(a.folders, a.texts, a.prog.settings, a.ui, a.state);
    assembly.historyPass();
    QStringList placed;
    const SortedList::Entries& sorted = assembly.sortedAddresses().sorted();
    for (qsizetype i = 0; i < sorted.size(); ++i)
        placed.append(sorted.keyAt(i));
    // Only the shortcut with an address is placed; its file is found by name and title.
    EXPECT_EQ(placed, QStringList(QStringLiteral("host/s.htm")));
    const UrlList& urls = a.texts.urlList;
    // A shortcut is recorded under its file name without .URL. An unknown title gives a negative
    // index, so the test has to stop here before at() is called with one.
    ASSERT_GE(urls.indexOfTitle(QStringLiteral("メモ")), 0);
    EXPECT_EQ(urls.at(urls.indexOfTitle(QStringLiteral("メモ"))).address, QString());
    // Three outcomes differ: the shortcut without an address is recorded with an empty one,
    // Document Moved is left out of the URL list although it has an address, and the search
    // address is recorded but not placed.
    EXPECT_LT(urls.indexOfAddress(QStringLiteral("host/m.htm")), 0);
    EXPECT_GE(urls.indexOfAddress(QStringLiteral("host/cgi-bin/search?q=1")), 0);
    EXPECT_TRUE(assembly.historyShortcuts().contains(QStringLiteral("メモ")));
}

TEST(Assembly, ShortcutAddressesOfSecureAndLfShortcuts) {
    Assembled a;
    a.prog.writeHostFile(QStringLiteral("hist/Secure.URL"), "[InternetShortcut]\r\nURL=https://host/sec.htm\r\n");
    // Bare line feeds end the lines here, so the address has to stop at the LF; otherwise the
    // IconIndex line would run into it.
    a.prog.writeHostFile(QStringLiteral("hist/Unix.URL"), "[InternetShortcut]\nURL=http://host/lf.htm\nIconIndex=0\n");
    ASSERT_TRUE(a.scan());
    Assembly assembly(a.folders, a.texts, a.prog.settings, a.ui, a.state);
    // Shortcuts are read in the history pass, so the URL list can be checked right after it,
    // without building the tree.
    assembly.historyPass();
    const UrlList& urls = a.texts.urlList;
    ASSERT_GE(urls.indexOfTitle(QStringLiteral("Secure")), 0);
    // Only "http://" is taken off an address; a secure one keeps its scheme.
    EXPECT_EQ(urls.at(urls.indexOfTitle(QStringLiteral("Secure"))).address, QStringLiteral("https://host/sec.htm"));
    ASSERT_GE(urls.indexOfTitle(QStringLiteral("Unix")), 0);
    EXPECT_EQ(urls.at(urls.indexOfTitle(QStringLiteral("Unix"))).address, QStringLiteral("host/lf.htm"));
}

TEST(LevelTree, GroupRowsAndLevels) {
    struct Case {
        const char* name;
        QStringList addresses;
        QString hostTitle; // a URL list record for the host, when not empty
        QStringList rows;
        QString levels;
        QString states;
    };
    // In the fourth case host/a-b.htm begins with host/a but is not its parent, as a - follows and
    // not a slash. So the host row is level 1, a-b.htm 2, the inserted host/a row 2, and x.htm and
    // y.htm 3, which gives 12233. In the third case host/dir.htm does stand for host/dir, so x.htm
    // hangs below it without a group row. In the last one b.jp has a single page and gets no group
    // row.
    const QList<Case> cases = {
        {"two pages of one directory get a group row",
         {"host/a.htm", "host/b.htm"},
         QString(),
         {"host|host|", "a.htm|host/a.htm|a.htm", "b.htm|host/b.htm|b.htm"},
         "122",
         st({11, 10, 10})},
        {"the group row takes the host's title",
         {"host/a.htm", "host/b.htm"},
         "Host Top",
         {"Host Top|host|", "a.htm|host/a.htm|a.htm", "b.htm|host/b.htm|b.htm"},
         "122",
         st({11, 10, 10})},
        {"a directory's page is the parent of its pages",
         {"host/dir.htm", "host/dir/x.htm"},
         QString(),
         {"dir.htm|host/dir.htm|dir.htm", "x.htm|host/dir/x.htm|x.htm"},
         "12",
         st({10, 10})},
        {"a directory after a page whose name begins like it gets its group row",
         {"host/a-b.htm", "host/a/x.htm", "host/a/y.htm"},
         QString(),
         {"host|host|", "a-b.htm|host/a-b.htm|a-b.htm", "host/a|host/a|", "x.htm|host/a/x.htm|x.htm",
          "y.htm|host/a/y.htm|y.htm"},
         "12233",
         st({11, 10, 11, 10, 10})},
        {"a second host starts at level 1 again",
         {"a.jp/x.htm", "a.jp/y.htm", "b.jp/x.htm"},
         QString(),
         {"a.jp|a.jp|", "x.htm|a.jp/x.htm|x.htm", "y.htm|a.jp/y.htm|y.htm", "x.htm|b.jp/x.htm|x2.htm"},
         "1221",
         st({11, 10, 10, 10})},
    };
    // The history gives no titles, so the rows show their addresses' last segments.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Assembled a;
        if (!c.hostTitle.isEmpty())
            a.texts.urlList.append(c.hostTitle, QStringLiteral("host"), u' ');
        for (const QString& address : c.addresses) {
            // The part after the last slash names the file, so host/dir/x.htm gives x.htm. The
            // b.jp page needs another name: a.jp/x.htm and b.jp/x.htm would otherwise be one file
            // in cache1, and the second page would overwrite the first.
            QString name = address.mid(address.lastIndexOf(u'/') + 1);
            if (address.startsWith(QLatin1String("b.jp")))
                name = QStringLiteral("x2.htm");
            // The page titles are the file names in capitals without their extension, such as A
            // for a.htm. They differ from the expected cells, so a row that took its title from
            // the page would be noticed.
            a.page(name,
                   name == QLatin1String("x2.htm") ? QStringLiteral("X2") : name.left(name.indexOf(u'.')).toUpper());
            a.indexed(address, name);
            a.visited(address, QString());
        }
        ASSERT_TRUE(a.assemble());
        QStringList expected;
        for (const QString& r : c.rows)
            expected.append(r);
        EXPECT_EQ(a.rows(), expected);
        EXPECT_EQ(a.levels(), c.levels);
        EXPECT_EQ(a.states(), c.states);
    }
}

TEST(LevelTree, PagesWithoutAddressFollowSortedByTheirLowerCaseKey) {
    Assembled a;
    a.page(QStringLiteral("a.htm"), QStringLiteral("A"));
    a.indexed(QStringLiteral("host/a.htm"), QStringLiteral("a.htm"));
    a.visited(QStringLiteral("host/a.htm"), QStringLiteral("A"));
    // Apart from old.htm, the pages from here on are in neither the index nor the history and go
    // behind the addressed row. Their keys run beta, l, notitle, zeta; by plain character codes
    // the capital L and Z would come before the small b.
    a.page(QStringLiteral("z.htm"), QStringLiteral("Zeta"));
    // A title of 100 characters comes through uncut, and the blanks around beta are taken off. The
    // page with an empty title shows its file name without the extension.
    a.page(QStringLiteral("l.htm"), QString(100, u'L'));
    a.page(QStringLiteral("b.htm"), QStringLiteral("  beta  "));
    a.page(QStringLiteral("notitle.htm"), QString());
    a.page(QStringLiteral("Gone.htm"), QStringLiteral("Gone"));
    a.page(QStringLiteral("old.htm"), QStringLiteral("Old"));
    // A file the user took off the list (recorded by an earlier version under its lower-cased
    // name), and an old record without a title tied to a file.
    TitleCache deleted;
    // The title DEL marks the file as taken off. The entry says gone.htm while the file is
    // Gone.htm, so the two have to be matched without regard to case. It must be on disk before
    // assemble() runs.
    deleted.append(QStringLiteral("cache1\\gone.htm"), QString(sep::DEL));
    saveTitleCacheFile(a.folders.programFolder, a.folders.viewFolder, deleted);
    // The record has an address and a number but no title. Together with the index record below,
    // it keeps old.htm off the list altogether: the page appears neither in the address tree nor
    // among the pages without an address.
    UrlRecord old;
    old.address = QStringLiteral("host/old.htm");
    old.number = 7;
    old.origin = u'2';
    a.texts.urlList.appendRecord(old);
    a.indexed(QStringLiteral("host/old.htm"), QStringLiteral("old.htm"));
    ASSERT_TRUE(a.assemble());
    EXPECT_EQ(a.rows(), QStringList({QStringLiteral("A|host/a.htm|a.htm"), QStringLiteral("beta||b.htm"),
                                     QString(100, u'L') + QStringLiteral("||l.htm"),
                                     QStringLiteral("notitle||notitle.htm"), QStringLiteral("Zeta||z.htm")}));
    EXPECT_EQ(a.levels(), QStringLiteral("11111"));
    EXPECT_EQ(a.states(), st({10, 10, 10, 10, 10}));
    EXPECT_EQ(a.texts.catalogue.order.mid(0, 5), QList<qint32>({0, 1, 2, 3, 4}));
}

TEST(LevelTree, ManyRowsKeepTheirOwnTitlesAndFiles) {
    // More sorted addresses than the rows' files are looked up at a time, over directories that
    // each get a group row inserted behind rows built already: every row must still show the
    // title and the file of its own address, and every group row stand over its directory.
    Assembled a;
    // Seven directories, d0 to d6, share the pages: page 10 is host/d3/p10.htm with the title T10.
    // Title, address and file carry the same number, so a row that got a neighbour's cell gives
    // itself away below.
    constexpr int Pages = 5000;
    for (int i = 0; i < Pages; ++i) {
        const QString n = QString::number(i);
        const QString address = QStringLiteral("host/d%1/p%2.htm").arg(i % 7).arg(n);
        // The page has no title of its own, so T10 has to come from the history.
        a.page(QStringLiteral("p") + n + QStringLiteral(".htm"), QString());
        a.indexed(address, QStringLiteral("p") + n + QStringLiteral(".htm"));
        a.visited(address, QStringLiteral("T") + n);
    }
    ASSERT_TRUE(a.assemble());
    const QStringList rows = a.rows();
    int pages = 0;
    int groups = 0;
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList cells = rows.at(r).split(u'|');
        // The cells are read by position below, so a row that does not split into three stops the
        // test.
        ASSERT_EQ(cells.size(), 3) << rows.at(r).toStdString();
        // An empty file cell marks a group row. A row has to follow it and lie below its address;
        // the slash is added so that a sibling whose name merely begins the same does not count.
        if (cells.at(2).isEmpty()) {
            ++groups;
            ASSERT_LT(r + 1, rows.size());
            EXPECT_TRUE(rows.at(r + 1).split(u'|').at(1).startsWith(cells.at(1) + u'/')) << rows.at(r).toStdString();
            continue;
        }
        ++pages;
        // Five characters, the p and .htm, are not part of the number: p10.htm has seven, so two
        // are taken from position 1, which gives 10. The directory then follows from the
        // remainder, 10 % 7 = 3.
        const QString n = cells.at(2).mid(1, cells.at(2).size() - 5);
        EXPECT_EQ(cells.at(0), QStringLiteral("T") + n);
        EXPECT_EQ(cells.at(1), QStringLiteral("host/d%1/p%2.htm").arg(n.toInt() % 7).arg(n));
    }
    EXPECT_EQ(pages, Pages);
    // The seven directories need a row each and the host may have one too, so the count is a lower
    // bound.
    EXPECT_GE(groups, 7);
}

TEST(LevelTree, AFailedGroupRowIsReportedAndChangesNothing) {
    Assembled a;
    SortedList sorted;
    LevelTree tree(a.folders, a.texts, a.ui, a.state, sorted);
    // Position 3 does not exist in a tree without rows. The failure comes back as false and as one
    // reported error, and the row count stays 0.
    EXPECT_FALSE(tree.InsertGroupRow(3, QStringLiteral("host")));
    EXPECT_EQ(tree.rowCount(), 0);
    ASSERT_EQ(a.ui.errors.size(), 1);
    // The message says that an error occurred in InsertAddr. Just its beginning is compared; what
    // follows is left open.
    EXPECT_TRUE(a.ui.errors.first().startsWith(QStringLiteral("InsertAddr でエラーが発生しました")));
}

TEST(Assembly, TheListFilesAreWrittenAndReadBack) {
    Assembled a;
    a.page(QStringLiteral("a.htm"), QStringLiteral("A"));
    a.page(QStringLiteral("b.htm"), QStringLiteral("B"));
    a.indexed(QStringLiteral("host/a.htm"), QStringLiteral("a.htm"));
    a.indexed(QStringLiteral("host/b.htm"), QStringLiteral("b.htm"));
    a.visited(QStringLiteral("host/a.htm"), QStringLiteral("A"));
    a.visited(QStringLiteral("host/b.htm"), QStringLiteral("B"));
    ASSERT_TRUE(a.assemble());
    // A second catalogue is filled from the files that assemble() wrote and is then held against
    // the one in memory.
    Catalogue back;
    ASSERT_EQ(loadCatalogueListFile(a.folders.programFolder, a.folders.viewFolder, a.texts.scan.scanList, back),
              CatalogueLoad::Loaded);
    EXPECT_EQ(CacheFixture::rowsOf(back), a.rows());
    // There are three rows, the group row of host and its two pages, so the first three entries of
    // each list are compared.
    EXPECT_EQ(back.levels.left(3), a.texts.catalogue.levels.left(3));
    EXPECT_EQ(back.states.left(3), a.texts.catalogue.states.left(3));
    EXPECT_EQ(back.fileSerials.mid(0, 3), a.texts.catalogue.fileSerials.mid(0, 3));
    EXPECT_FALSE(a.texts.catalogue.changed);
}

TEST(Assembly, AMissingHistoryFolderKeepsThePreviousCatalogue) {
    Assembled a;
    // scan() still writes its history file under C:\hist; the setting points to a folder that does
    // not exist, and the run has to end before the catalogue is replaced.
    a.folders.historyFolder = QStringLiteral("C:\\nowhere");
    // One row in the stored form: \b opens it, \2 stands between title, address and file, and NUL
    // ends it. With the last two cells empty it reads kept||. rowsOf() works from the row text
    // alone, so the other fields of the catalogue need no values.
    a.texts.catalogue.rowText = QStringLiteral("\bkept\2\2") + QChar(0);
    EXPECT_FALSE(a.assemble());
    EXPECT_EQ(a.ui.messages, QStringList(QStringLiteral("オプション設定で、「履歴を残すフォルダー」を指定して下さい")));
    EXPECT_EQ(a.rows(), QStringList(QStringLiteral("kept||")));
}

TEST(SortedList, KeepsTheListBoxOrderWithStableTies) {
    SortedList list;
    // The key b occurs twice, and letter case and half-width kana add keys that may compare equal.
    // The serial is the position in this list, so among equal neighbours it has to rise.
    const QStringList keys = {"b", "B", "a/x", "ｱ", "a.htm", "ア", "b", "あ", "A", "10", "9"};
    for (int i = 0; i < keys.size(); ++i)
        list.add(keys.at(i), i);
    const SortedList::Entries& sorted = list.sorted();
    ASSERT_EQ(sorted.size(), keys.size());
    for (int i = 1; i < sorted.size(); ++i) {
        const int c = util::compareListBox(sorted.at(i - 1).key, sorted.at(i).key);
        EXPECT_LE(c, 0) << qPrintable(sorted.at(i - 1).key) << " before " << qPrintable(sorted.at(i).key);
        if (c == 0) {
            EXPECT_LT(sorted.at(i - 1).serial, sorted.at(i).serial);
        }
    }
}

TEST(Assembly, OnlyABrowserCacheNeedsTheHistoryFolder) {
    struct Case {
        const char* name;
        QString viewFolder;
        QString historyFolder;
        bool listed;
    };
    // The first and third cases differ in the view folder: without a history folder C:\saved is
    // listed and C:\tif, which holds the cache index, is refused. For saved pages an empty setting
    // and a missing folder come to the same.
    const QList<Case> cases = {
        {"saved pages, no history folder set", QStringLiteral("C:\\saved"), QString(), true},
        {"saved pages, history folder missing", QStringLiteral("C:\\saved"), QStringLiteral("C:\\none"), true},
        {"browser cache, no history folder set", QStringLiteral("C:\\tif"), QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Assembled a;
        // This page lies in the browser cache, so it must not show up when C:\saved is listed.
        a.page(QStringLiteral("Cached.htm"), QStringLiteral("Cached"));
        a.prog.writeHostFile(QStringLiteral("saved/Own.htm"), "<title>Own Page</title>");
        a.folders.viewFolder = c.viewFolder;
        a.folders.historyFolder = c.historyFolder;
        EXPECT_EQ(a.assemble(), c.listed);
        if (c.listed) {
            EXPECT_TRUE(a.ui.messages.isEmpty());
            EXPECT_EQ(a.rows(), QStringList({QStringLiteral("Own Page||Own.htm")}));
        } else {
            EXPECT_EQ(a.ui.messages,
                      QStringList({QStringLiteral("オプション設定で、「履歴を残すフォルダー」を指定して下さい")}));
        }
    }
}

TEST(SavedPages, APageTellsItsOwnAddress) {
    struct Case {
        const char* name;
        QByteArray head;
        QString address; // empty: the page has none
    };
    const QList<Case> cases = {
        {"saved-from comment", "<!-- saved from url=(0026)https://a.example/x.html -->\r\n<html>",
         QStringLiteral("https://a.example/x.html")},
        {"saved-from comment over http", "<!DOCTYPE html>\n<!-- saved from url=(0022)http://b.example/path -->",
         QStringLiteral("b.example/path")},
        {"length that does not fit", "<!-- saved from url=(0099)http://c.example/p.htm -->",
         QStringLiteral("c.example/p.htm")},
        {"comment of a local zone", "<!-- saved from url=(0014)about:internet -->", QString()},
        {"canonical link", "<head><link rel=\"canonical\" href=\"https://d.example/a?b=1&amp;c=2\" />",
         QStringLiteral("https://d.example/a?b=1&c=2")},
        {"canonical link, attributes swapped and unquoted", "<LINK href='http://e.example/e.htm' REL=canonical>",
         QStringLiteral("e.example/e.htm")},
        {"comment before canonical",
         "<!-- saved from url=(0020)http://f.example/f/ --><link rel=\"canonical\" href=\"http://g.example/\">",
         QStringLiteral("f.example/f/")},
        {"other link relations",
         "<link rel=\"canonical-ish\" href=\"http://h.example/\"><link rel=stylesheet "
         "href=\"http://i.example/s.css\">",
         QString()},
        {"relative canonical", "<link rel=\"canonical\" href=\"/only/a/path\">", QString()},
        {"address with a separator", "<link rel=\"canonical\" href=\"http://j.example/\x02x\">", QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(savedPageAddressOfHead(c.head), c.address) << c.name;
}

TEST(SavedPages, FoldersOfSavedPagesAreListedByTheirAddresses) {
    // One folder per page, as saved pages are often kept: the pages that name their address
    // stand in the address tree, the others follow under their titles.
    Assembled a;
    // With the view folder moved away from C:\tif, the addresses below come from the heads of the
    // pages and not from index records.
    a.folders.viewFolder = QStringLiteral("C:\\pages");
    const auto save = [&](const QString& path, const QByteArray& head, const QByteArray& title) {
        a.prog.writeHostFile(QStringLiteral("pages/") + path, head + "<title>" + title + "</title>");
    };
    save(QStringLiteral("wiki-1/source.html"), "<!-- saved from url=(0039)https://en.wikipedia.org/wiki/Time_loop -->",
         "Time loop");
    save(QStringLiteral("wiki-2/source.html"), "<link rel=\"canonical\" href=\"https://en.wikipedia.org/wiki/Loop\">",
         "Loop");
    save(QStringLiteral("blog/Post.HTML"), "<link rel=\"canonical\" href=\"http://blog.example/2015/post.html\">",
         "A Post");
    // Names the same address as wiki-2. The address is listed with one file, so this copy goes
    // among the pages without an address, under its own title.
    save(QStringLiteral("zcopy/source.html"), "<link rel=\"canonical\" href=\"https://en.wikipedia.org/wiki/Loop\">",
         "Loop copy");
    save(QStringLiteral("plain/Own Page.htm"), "", "Mixed Case Title");
    a.prog.writeHostFile(QStringLiteral("pages/es/index.html"),
                         "<link rel=\"canonical\" href=\"https://www.nytimes.com/es/\">"); // no title
    ASSERT_TRUE(a.assemble());
    // The group row stands for the directory shared by the two wiki pages and shows its address
    // for want of a title. A trailing slash given by a page is kept, unlike that of a history
    // address, and the page without a title shows its file name, index.
    EXPECT_EQ(a.rows(),
              QStringList({QStringLiteral("A Post|blog.example/2015/post.html|blog\\Post.HTML"),
                           QStringLiteral("https://en.wikipedia.org/wiki|https://en.wikipedia.org/wiki|"),
                           QStringLiteral("Loop|https://en.wikipedia.org/wiki/Loop|wiki-2\\source.html"),
                           QStringLiteral("Time loop|https://en.wikipedia.org/wiki/Time_loop|wiki-1\\source.html"),
                           QStringLiteral("index|https://www.nytimes.com/es/|es\\index.html"),
                           QStringLiteral("Loop copy||zcopy\\source.html"),
                           QStringLiteral("Mixed Case Title||plain\\Own Page.htm")}));
    // A Post is 1, the group row 1, its two pages 2 and 2, the page with the trailing slash 1, and
    // the two pages without an address 1 and 1.
    EXPECT_EQ(a.levels(), QStringLiteral("1122111"));
    // The addresses entered the URL list as addresses met in the history do.
    const UrlList& urls = a.texts.urlList;
    // This index is used again for setTitle() after the second assembly, so it relies on the
    // record keeping its place in the list.
    const int loop = urls.indexOfAddress(QStringLiteral("https://en.wikipedia.org/wiki/Loop"));
    ASSERT_GE(loop, 0);
    EXPECT_EQ(urls.at(loop).title, QStringLiteral("Loop"));
    EXPECT_EQ(urls.at(loop).firstMark, u'1');
    // A file is tied to its address by the number of the URL record, held in the scan entry.
    EXPECT_EQ(
        a.texts.scan.scanList.at(a.texts.scan.scanList.indexOfPath(QStringLiteral("wiki-2\\source.html"))).urlNumber,
        urls.at(loop).number);

    // A second assembly (the ties are kept) lists the same rows.
    const QStringList first = a.rows();
    // The marks of the first run are cleared before the same URL list goes through another
    // assembly. There is no new scan, so the scan list still holds the numbers set before.
    a.texts.urlList.resetMarks();
    Assembly again(a.folders, a.texts, a.prog.settings, a.ui, a.state);
    ASSERT_TRUE(again.AssembleCatalogue());
    EXPECT_EQ(a.rows(), first);

    // Erased from the list as a history address is (its record keeps the title DEL): the page
    // stays off the list.
    a.texts.urlList.setTitle(loop, QString(sep::DEL));
    a.texts.urlList.resetMarks();
    Assembly third(a.folders, a.texts, a.prog.settings, a.ui, a.state);
    ASSERT_TRUE(third.AssembleCatalogue());
    // With Loop gone the directory has a single page left, so its group row goes too. The copy in
    // zcopy stays without an address; it does not move up to the freed one.
    EXPECT_EQ(a.rows(),
              QStringList({QStringLiteral("A Post|blog.example/2015/post.html|blog\\Post.HTML"),
                           QStringLiteral("Time loop|https://en.wikipedia.org/wiki/Time_loop|wiki-1\\source.html"),
                           QStringLiteral("index|https://www.nytimes.com/es/|es\\index.html"),
                           QStringLiteral("Loop copy||zcopy\\source.html"),
                           QStringLiteral("Mixed Case Title||plain\\Own Page.htm")}));
}

TEST(SavedPages, RealSavedPagesAreListedWithTheirNamesAndAddresses) {
    // The corpus path is a macro set by the build. Both folders are needed; if one is missing the
    // test is skipped and does not fail.
    const QString corpus = QStringLiteral(QUILB_CORPUS_DIR);
    if (!QFileInfo::exists(corpus + QStringLiteral("/readability/test/test-pages")) ||
        !QFileInfo::exists(corpus + QStringLiteral("/sakura-help-utf8/help/sakura/res")))
        GTEST_SKIP() << "the shared corpus is not at " << qPrintable(corpus);
    struct Case {
        const char* folder;
        int pages;
        QString someFile; // a file the list shows, its path as stored on disk
    };
    // The page counts belong to the corpus as it stands, so files added to or removed from these
    // folders mean new numbers here.
    const QList<Case> cases = {
        {"/readability/test/test-pages", 130, QStringLiteral("ars-1\\source.html")},
        {"/sakura-help-utf8/help/sakura/res", 393, QStringLiteral("HLP000097.html")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        Assembled a;
        a.folders.viewFolder = platform::windowsPath(corpus + QString::fromLatin1(c.folder));
        a.folders.historyFolder.clear();
        ASSERT_TRUE(a.assemble());
        int pages = 0, addressed = 0;
        bool seen = false;
        // Rows without a file are group rows and do not count as pages. File names are compared
        // exactly, so the letter case on disk has to be kept.
        for (const RowCells& r : splitRows(a.texts.catalogue.rowText)) {
            if (r.file.isEmpty())
                continue;
            ++pages;
            addressed += r.address.isEmpty() ? 0 : 1;
            seen = seen || r.file == c.someFile;
        }
        EXPECT_EQ(pages, c.pages);
        EXPECT_TRUE(seen);
        if (c.pages == 130) {
            EXPECT_GE(addressed, 50) << "most readability pages name their address";
        }
    }
}

TEST(SortedList, ALongListSortsAsOneSequentialSortWithTiesInInsertionOrder) {
    // Long enough to be split over several threads; loose ties (case, kana forms) and exact
    // duplicates everywhere.
    const QStringList stems = {QStringLiteral("www.a.co.jp/Index.htm"),
                               QStringLiteral("www.a.co.jp/index.htm"),
                               QStringLiteral("ｱ.jp/x.htm"),
                               QStringLiteral("ア.jp/x.htm"),
                               QStringLiteral("あ.jp/x.htm"),
                               QStringLiteral("www.b.com/"),
                               QStringLiteral("WWW.B.COM/")};
    SortedList sorted;
    // The model to compare with: the same entries in a plain vector, put in order by
    // std::stable_sort with the same comparison.
    std::vector<SortedList::Entry> expected;
    // Sorted once, then sorted again after more entries were added to the sorted ones.
    for (const int count : {20000, 40000}) {
        for (int i = int(expected.size()); i < count; ++i) {
            const QString key = stems.at(i % stems.size()) + QString::number(i % 997);
            sorted.add(key, i);
            expected.push_back({key, i});
        }
        // In the second round the new entries stand behind the sorted ones, so a stable sort
        // leaves older entries before equal newer ones, and serials rise within a tie across both
        // rounds.
        std::stable_sort(expected.begin(), expected.end(), [](const SortedList::Entry& a, const SortedList::Entry& b) {
            return util::compareListBox(a.key, b.key) < 0;
        });
        const SortedList::Entries& got = sorted.sorted();
        ASSERT_EQ(got.size(), qsizetype(expected.size()));
        for (size_t i = 0; i < expected.size(); ++i) {
            // Keys that compare equal can still be spelt differently, so the text is checked as
            // well as the serial; together they pin down which entry stands where.
            ASSERT_EQ(got.at(qsizetype(i)).key, expected[i].key) << "at " << i << " of " << count;
            ASSERT_EQ(got.at(qsizetype(i)).serial, expected[i].serial) << "at " << i << " of " << count;
        }
    }
}

TEST(Assembly, ASearchByNameAndTitleLeavesAFileTheIndexNamesForAnotherAddress) {
    // Two files with the same name and title; the cache index names each one's address. The
    // search by name and title finds the last of them for both addresses: it may give neither
    // address the other's file, or one file would be listed twice and the other left without
    // its address.
    Assembled a;
    // In a search by name a(2).htm counts as a.htm, since the number in parentheses is set aside,
    // and both titles are T. The index records are what tells the two files apart.
    a.page(QStringLiteral("a.htm"), QStringLiteral("T"));
    a.page(QStringLiteral("a(2).htm"), QStringLiteral("T"));
    a.indexed(QStringLiteral("host1/x/a.htm"), QStringLiteral("a.htm"));
    a.indexed(QStringLiteral("host2/a.htm"), QStringLiteral("a(2).htm"));
    a.visited(QStringLiteral("host1/x/a.htm"), QStringLiteral("T"));
    a.visited(QStringLiteral("host2/a.htm"), QStringLiteral("T"));
    ASSERT_TRUE(a.assemble());
    QStringList rows = a.rows();
    // What matters is which file goes with which address, so sorting takes the order of the rows
    // out of the comparison.
    rows.sort();
    EXPECT_EQ(rows, QStringList({QStringLiteral("T|host1/x/a.htm|a.htm"), QStringLiteral("T|host2/a.htm|a(2).htm")}));
}
