// The refresh flows: the view-folder change with and without stored list files, the refresh
// command (also as a destination's refresh request) keeping the marks, the daily search and its
// stop request, the all-addresses switch, and the deferred close of the title cache build.

#include "catalogue/Refresh.h"
#include "AssemblyFixture.h"
#include "StopAfter.h"
#include "catalogue/BrowserCacheSource.h"
#include "catalogue/ListFileNames.h"
#include "catalogue/ListFiles.h"
#include "catalogue/RefreshHost.h"
#include "catalogue/Separators.h"
#include "gendata/BrowserCacheWriter.h"
#include "gendata/Ie5IndexWriter.h"
#include "pageops/EditCommands.h"
#include "pageops/EditList.h"
#include "pageops/EntryCommands.h"
#include "pageops/PageList.h"
#include "platform/SystemTime.h"
#include "settings/SettingKeys.h"
#include "util/Paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <functional>

#include <sys/stat.h>

using namespace catalogue;
using catalogue::test::CacheFixture;

namespace {

struct Flows : CacheFixture, RefreshHost {
    bool busy = false;
    bool closeRequested = false;
    QSet<QString> refreshRequests;
    int fills = 0;
    std::unique_ptr<Refresh> refresh;

    Flows() { makeRefresh(); }
    void makeRefresh() {
        refresh = std::make_unique<Refresh>(folders, texts, prog.settings, ui, *this, BusyFlags{busy, closeRequested});
        refresh->state().yieldIntervalMs = 0;
    }
    QString listViewFolders(const QString& folder) override {
        ++fills;
        return folder;
    }
    bool takeRefreshRequest(const QString& folder) override { return refreshRequests.remove(folder); }

    // Three pages with addresses from the history and one that only the cache index knows.
    void smallCache() {
        page(QStringLiteral("a.htm"), QStringLiteral("A"));
        page(QStringLiteral("b.htm"), QStringLiteral("B"));
        page(QStringLiteral("c.htm"), QStringLiteral("C"));
        page(QStringLiteral("new.htm"), QStringLiteral("New page"));
        for (const char* name : {"a", "b", "c"}) {
            const QString file = QString::fromLatin1(name) + QStringLiteral(".htm");
            indexed(QStringLiteral("host/") + file, file);
            visited(QStringLiteral("host/") + file, file.left(1).toUpper());
        }
        indexed(QStringLiteral("host/new/"), QStringLiteral("new.htm"));
        writeIndexes();
    }
    QString catalogueFile() const {
        return prog.host(QStringLiteral("prog/_L_") + folderKey(folders.viewFolder) + QStringLiteral(".DAT"));
    }
    int rowOf(const QString& address) const {
        const QList<RowCells> cells = splitRows(texts.catalogue.rowText);
        for (int r = 0; r < cells.size(); ++r) {
            if (cells.at(r).address == address)
                return r;
        }
        return -1;
    }
};

// The page list and its edits over a copy of the catalogue's cells (in the catalogue's order),
// with the answers the input dialog gives and the messages shown.
class CatalogueRowList : public pageops::PageList, public pageops::EditList {
public:
    explicit CatalogueRowList(const Catalogue& catalogue) : m_catalogue(catalogue) { show(); }

    // The catalogue's rows put into the list.
    void show() {
        m_cells.clear();
        for (int r = 0; r < m_catalogue.rowCount(); ++r)
            m_cells.append(m_catalogue.rowCells(m_catalogue.catalogueRowOf(r)));
    }
    int rowCount() const override { return int(m_cells.size()); }
    int cursorRow() const override { return cursor; }
    int cursorColumn() const override { return column; }
    QString cell(int c, int row) const override { return m_cells.value(row).value(c); }
    bool isSelected(int row) const override { return row == cursor; }
    int markOf(int) const override { return 0; }
    int catalogueRowOf(int row) const override { return m_catalogue.catalogueRowOf(row); }

    void setCursorColumn(int c) override { column = c; }
    void setCell(int c, int row, const QString& text) override { m_cells[row][c] = text; }
    void selectRow(int) override {}
    bool sortedDisplay() const override { return false; }
    void appendRow(const QString& text, QChar) override { m_cells.append(text.split(sep::C2)); }
    void goRowRefresh(int) override {}
    void focusList() override {}
    void clearConsole() override {}
    void beep() override {}
    void setBusyPointer(bool) override {}
    void message(const QString& text) override { messages.append(text); }
    QString ask(const QString&, const QString&, const QString&) override {
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    void setClipboardText(const QString&) override {}

    int cursor = 0;
    int column = 0;
    QStringList answers;
    QStringList messages;

private:
    const Catalogue& m_catalogue;
    QList<QStringList> m_cells;
};

} // namespace

TEST(Refresh, ASecondStartLoadsTheStoredListsInsteadOfAssembling) {
    Flows f;
    f.smallCache();
    f.refresh->viewFolderChange(f.folders.viewFolder);
    EXPECT_EQ(f.ui.assembledShown, 1);
    EXPECT_EQ(f.rows().size(), 5); // group row, a, b, c, and new.htm without an address
    const QStringList first = f.rows();
    const QString levels = f.levels();
    EXPECT_FALSE(f.busy);
    EXPECT_TRUE(f.ui.folderControlsEnabled);
    EXPECT_EQ(f.texts.titleCache.cachedTitle(QStringLiteral("cache1\\a.htm")), QStringLiteral("A"));

    // The next start: a fresh window state over the same program folder.
    f.texts = CatalogueTexts();
    f.texts.listStamp = QStringLiteral("991231235959");
    f.makeRefresh();
    f.refresh->loadLists(false);
    EXPECT_EQ(f.texts.listStamp, QStringLiteral("970829090000"));
    f.refresh->viewFolderChange(f.folders.viewFolder);
    EXPECT_FALSE(f.folders.rescanned);
    EXPECT_EQ(f.ui.assembledShown, 1);
    EXPECT_EQ(f.ui.loadedShown, 1);
    EXPECT_EQ(f.rows(), first);
    EXPECT_EQ(f.levels(), levels);
    EXPECT_EQ(f.texts.titleCache.cachedTitle(QStringLiteral("cache1\\b.htm")), QStringLiteral("B"));
}

TEST(Refresh, TheTitleCacheBuildWritesTheFolderScanFileOnlyWhenTheAssemblyDidNot) {
    // The file is made read-only at one of the two moments it could be written: a write at that
    // moment is refused and beeps. At the assembly's end the write is needed and fails, so the
    // title cache build must write it; otherwise the title cache build must leave it alone.
    struct Case {
        const char* name;
        bool readOnlyDuringAssembly;
    };
    for (const Case c : {Case{"written by the assembly", false}, Case{"the assembly's write failed", true}}) {
        Flows f;
        f.smallCache();
        const QByteArray scanFile = QFile::encodeName(
            f.prog.host(QStringLiteral("prog/_F_") + folderKey(f.folders.viewFolder) + QStringLiteral(".DAT")));
        if (c.readOnlyDuringAssembly) {
            f.prog.writeHostFile(QStringLiteral("prog/_F_") + folderKey(f.folders.viewFolder) + QStringLiteral(".DAT"),
                                 "old");
            ::chmod(scanFile.constData(), 0444);
        }
        f.ui.onFolderControls = [&](bool enabled) {
            if (!enabled)
                ::chmod(scanFile.constData(), c.readOnlyDuringAssembly ? 0644 : 0444);
        };
        f.refresh->viewFolderChange(f.folders.viewFolder);
        EXPECT_EQ(f.ui.beeps, 0) << c.name;
        EXPECT_FALSE(f.texts.scan.changed) << c.name;
        const std::optional<ScanData> stored =
            loadFolderScanFile(f.folders.programFolder, f.folders.viewFolder, f.texts.listStamp);
        ASSERT_TRUE(stored) << c.name;
        EXPECT_EQ(stored->scanList.text(), f.texts.scan.scanList.text()) << c.name;
    }
}

TEST(Refresh, ARefreshRequestRebuildsTheCatalogueAndKeepsTheMarks) {
    Flows f;
    f.smallCache();
    f.refresh->viewFolderChange(f.folders.viewFolder);
    const int a = f.rowOf(QStringLiteral("host/a.htm"));
    const int c = f.rowOf(QStringLiteral("host/c.htm"));
    ASSERT_GE(a, 0);
    ASSERT_GE(c, 0);
    f.texts.catalogue.states[a] = QChar(12); // saved
    f.texts.catalogue.states[c] = QChar(15); // a user mark
    f.texts.catalogue.changed = true;
    // A page saved into the folder meanwhile, with an address that sorts before the marked rows.
    f.page(QStringLiteral("0.htm"), QStringLiteral("Zero"));
    f.indexed(QStringLiteral("host/0.htm"), QStringLiteral("0.htm"));
    f.writeIndexes();
    f.texts.urlList.append(QStringLiteral("Zero"), QStringLiteral("host/0.htm"), u' ');

    f.refreshRequests.insert(f.folders.viewFolder);
    f.refresh->viewFolderChange(f.folders.viewFolder);
    EXPECT_EQ(f.fills, 1);
    EXPECT_TRUE(f.folders.rescanned);
    EXPECT_GE(f.rowOf(QStringLiteral("host/0.htm")), 0);
    const int a2 = f.rowOf(QStringLiteral("host/a.htm"));
    const int c2 = f.rowOf(QStringLiteral("host/c.htm"));
    EXPECT_EQ(a2, a + 1);
    EXPECT_EQ(f.texts.catalogue.states.at(a2), QChar(12));
    EXPECT_EQ(f.texts.catalogue.states.at(c2), QChar(15));
    EXPECT_EQ(f.texts.catalogue.states.at(f.rowOf(QStringLiteral("host/b.htm"))), sep::StatePage);
    EXPECT_TRUE(f.ui.marks.contains(std::pair<int, QChar>(a2, QChar(12))));
    // The marks reach the list file (at the latest at the next save point).
    f.refresh->SaveChangedLists();
    Catalogue back;
    ASSERT_EQ(loadCatalogueListFile(f.folders.programFolder, f.folders.viewFolder, f.texts.scan.scanList, back),
              CatalogueLoad::Loaded);
    EXPECT_EQ(back.states.at(c2), QChar(15));
}

TEST(Refresh, TheDailySearchRunsOnceADayAndStopsOnRequest) {
    Flows f;
    f.smallCache();
    f.refresh->viewFolderChange(f.folders.viewFolder);
    // The walk read the cache index, which empties LastAppend.
    EXPECT_EQ(f.prog.settings.readText(settings::keys::LastAppend), QString());
    const int row = f.rowOf(QString());
    ASSERT_GE(row, 0);

    // A stop request before the first record leaves everything as it was.
    f.ui.onEvents = [&] { f.refresh->requestDailySearchStop(); };
    f.refresh->state().dailySearchRunning = true;
    f.refresh->requestDailySearchStop();
    f.ui.onEvents = nullptr;

    f.refresh->dailySearchIfDue();
    EXPECT_FALSE(f.refresh->state().dailySearchRunning);
    EXPECT_EQ(f.prog.settings.readText(settings::keys::LastAppend), platform::todayText());
    // The address ending in "/" is recorded with the file name, and the row shows it.
    const int added = f.texts.urlList.indexOfAddress(QStringLiteral("host/new/new.htm"));
    ASSERT_GE(added, 0);
    EXPECT_EQ(f.texts.urlList.at(added).title, QStringLiteral("New page"));
    EXPECT_EQ(f.rows().at(row), QStringLiteral("New page|host/new/new.htm|new.htm"));
    EXPECT_TRUE(f.ui.changedRows.contains(row));
    Catalogue stored;
    ASSERT_EQ(loadCatalogueListFile(f.folders.programFolder, f.folders.viewFolder, f.texts.scan.scanList, stored),
              CatalogueLoad::Loaded);
    EXPECT_EQ(CacheFixture::rowsOf(stored).at(row), QStringLiteral("New page|host/new/new.htm|new.htm"));

    // The same day it does not run again.
    const int records = f.texts.urlList.size();
    f.texts.scan.cacheIndex.append(QStringLiteral("host/b2.htm"), QStringLiteral("cache1\\b.htm"));
    f.texts.scan.scanList.setUrlNumber(f.texts.scan.scanList.indexOfPath(QStringLiteral("cache1\\b.htm")), 0);
    f.refresh->dailySearchIfDue();
    EXPECT_EQ(f.texts.urlList.size(), records);

    // Another day it runs, and a stop request during it returns at once without saving.
    f.prog.settings.writeText(settings::keys::LastAppend, QStringLiteral("1997/08/28"));
    f.ui.onEvents = [&] { f.refresh->requestDailySearchStop(); };
    f.texts.urlList.setChanged(false);
    f.refresh->dailySearchIfDue();
    EXPECT_TRUE(f.refresh->state().dailySearchRunning);
    EXPECT_EQ(f.prog.settings.readText(settings::keys::LastAppend), QStringLiteral("1997/08/28"));
}

TEST(Refresh, TheDailySearchGivesEachFileTheFirstNewAddressAndShowsItsRowsInOneBatch) {
    // Three files only the cache index knows: one named by two records, one first by an address
    // with "?"; the window's messages hold no user input.
    Flows f;
    f.page(QStringLiteral("a.htm"), QStringLiteral("A"));
    f.indexed(QStringLiteral("host/a.htm"), QStringLiteral("a.htm"));
    f.visited(QStringLiteral("host/a.htm"), QStringLiteral("A"));
    for (const char* name : {"n1", "n2", "n3"})
        f.page(QString::fromLatin1(name) + QStringLiteral(".htm"),
               QStringLiteral("Title ") + QString::fromLatin1(name));
    f.indexed(QStringLiteral("host/n1.htm"), QStringLiteral("n1.htm"));
    f.indexed(QStringLiteral("host/n1-again.htm"), QStringLiteral("n1.htm"));
    f.indexed(QStringLiteral("host/q?id=2"), QStringLiteral("n2.htm"));
    f.indexed(QStringLiteral("host/n2.htm"), QStringLiteral("n2.htm"));
    f.indexed(QStringLiteral("host/n3.htm"), QStringLiteral("n3.htm"));
    f.writeIndexes();
    f.refresh->viewFolderChange(f.folders.viewFolder);
    ASSERT_GE(f.rowOf(QString()), 0);
    f.ui.userInput = false;
    f.ui.changedBatches.clear();
    f.refresh->dailySearchIfDue();

    const QStringList expected = {QStringLiteral("Title n1|host/n1.htm|n1.htm"),
                                  QStringLiteral("Title n2|host/n2.htm|n2.htm"),
                                  QStringLiteral("Title n3|host/n3.htm|n3.htm")};
    QList<int> changed;
    for (const QString& row : expected) {
        const int r = int(f.rows().indexOf(row));
        EXPECT_GE(r, 0) << row.toStdString();
        changed.append(r);
    }
    std::sort(changed.begin(), changed.end());
    EXPECT_EQ(f.ui.changedBatches, QList<QList<int>>{changed});
    for (const char* address : {"host/n1-again.htm", "host/q?id=2"})
        EXPECT_LT(f.texts.urlList.indexOfAddress(QString::fromLatin1(address)), 0) << address;
}

TEST(Refresh, UserInputDuringTheDailySearchFindsEveryRowChangedSoFar) {
    Flows f;
    for (int i = 0; i < 4; ++i) {
        const QString name = QStringLiteral("n%1.htm").arg(i);
        f.page(name, QStringLiteral("Title %1").arg(i));
        f.indexed(QStringLiteral("host/") + name, name);
    }
    f.writeIndexes();
    f.refresh->viewFolderChange(f.folders.viewFolder);
    // At every run of window messages, each address the URL list gained is in the row text.
    int checked = 0;
    QStringList missing;
    f.ui.onEvents = [&] {
        if (!f.refresh->state().dailySearchRunning)
            return;
        for (int i = 0; i < 4; ++i) {
            const QString address = QStringLiteral("host/n%1.htm").arg(i);
            if (f.texts.urlList.indexOfAddress(address) < 0)
                continue;
            ++checked;
            if (f.rowOf(address) < 0)
                missing.append(address);
        }
    };
    f.refresh->dailySearchIfDue();
    EXPECT_GT(checked, 0);
    EXPECT_EQ(missing, QStringList());
    for (int i = 0; i < 4; ++i)
        EXPECT_GE(f.rowOf(QStringLiteral("host/n%1.htm").arg(i)), 0) << i;
}

TEST(Refresh, TheAllAddressesModeReturnsToTheSameCatalogueAndWritesNoListFile) {
    Flows f;
    f.smallCache();
    f.visited(QStringLiteral("elsewhere.jp/"), QStringLiteral("Elsewhere"));
    f.visited(QStringLiteral("host/gone.htm"), QStringLiteral("Gone"));
    f.writeIndexes();
    f.refresh->viewFolderChange(f.folders.viewFolder);
    const QStringList rows = f.rows();
    const QString levels = f.levels();
    const QString states = f.states();
    QFile::remove(f.catalogueFile());

    for (int round = 0; round < 2; ++round) {
        f.refresh->SwitchAllAddresses();
        EXPECT_TRUE(f.refresh->state().allAddresses);
        EXPECT_GT(f.rows().size(), rows.size());
        // A site address of the URL list without a file (the history pass placed nothing this time).
        EXPECT_GE(f.rowOf(QStringLiteral("elsewhere.jp/")), 0);
        EXPECT_EQ(f.texts.catalogue.states.at(f.rowOf(QStringLiteral("host/gone.htm"))), sep::StateNoFile);
        f.texts.catalogue.changed = true;
        f.refresh->SaveChangedLists();
        f.refresh->saveListsAtClose();
        EXPECT_FALSE(QFile::exists(f.catalogueFile()));

        f.refresh->SwitchAllAddresses();
        EXPECT_FALSE(f.refresh->state().allAddresses);
        EXPECT_EQ(f.rows(), rows);
        EXPECT_EQ(f.levels(), levels);
        EXPECT_EQ(f.states(), states);
        EXPECT_TRUE(QFile::exists(f.catalogueFile()));
        QFile::remove(f.catalogueFile());
    }
}

TEST(Refresh, ACloseDuringTheTitleCacheBuildIsDeferred) {
    Flows f;
    f.smallCache();
    f.refresh->viewFolderChange(f.folders.viewFolder);
    EXPECT_TRUE(f.ui.folderControlsEnabled);
    // Titles the assembly read are in the cache already; without them the build adds every row's
    // title and lets window messages run, and a close arrives.
    f.texts.titleCache.clear();
    f.ui.onEvents = [&] {
        if (f.busy)
            f.closeRequested = true;
    };
    f.refresh->BuildTitleCache();
    EXPECT_FALSE(f.busy);
    EXPECT_TRUE(f.texts.titleCache.contains(QStringLiteral("cache1\\c.htm")));
    EXPECT_EQ(f.ui.deferredCloses, 1);
    EXPECT_FALSE(f.ui.folderControlsEnabled);
    // The build still wrote its lists.
    EXPECT_TRUE(loadTitleCacheFile(f.folders.programFolder, f.folders.viewFolder).has_value());
    EXPECT_TRUE(f.prog.hostFileExists(QStringLiteral("prog/URLLIST.DAT")));
}

TEST(Refresh, TheTitleCacheBuildEntersEachFileOnceInRowOrder) {
    Flows f;
    f.smallCache();
    f.refresh->viewFolderChange(f.folders.viewFolder);
    // c's row title has blanks around it; a second row of a.htm comes last; the cache knows b
    // under its name in capitals.
    Catalogue& c = f.texts.catalogue;
    const int a = f.rowOf(QStringLiteral("host/a.htm"));
    ASSERT_GE(a, 0);
    c.rowText.replace(QString(sep::C8) + u'C' + sep::C2, QString(sep::C8) + QStringLiteral("  C  ") + sep::C2);
    c.rowText.insert(c.rowText.indexOf(sep::NUL), sep::C8 + QStringLiteral("A twice") + sep::C2 +
                                                      QStringLiteral("host/a2.htm") + sep::C2 +
                                                      QStringLiteral("a.htm"));
    const int last = c.rowCount() - 1;
    if (c.fileSerials.size() <= last)
        c.fileSerials.resize(last + 1);
    c.fileSerials[last] = c.fileSerials.at(a);
    f.texts.titleCache.clear();
    f.texts.titleCache.append(QStringLiteral("CACHE1\\B.HTM"), QStringLiteral("Old B"));

    f.refresh->BuildTitleCache();
    const QList<std::pair<QString, QString>> expected = {
        {QStringLiteral("CACHE1\\B.HTM"), QStringLiteral("Old B")},
        {QStringLiteral("cache1\\a.htm"), QStringLiteral("A")},
        {QStringLiteral("cache1\\c.htm"), QStringLiteral("C")},
        {QStringLiteral("cache1\\new.htm"), QStringLiteral("New page")}};
    EXPECT_EQ(f.texts.titleCache.records(), expected);
}

TEST(Refresh, OnlyANewBackupFolderRebuildsNothing) {
    Flows f;
    f.smallCache();
    f.refresh->viewFolderChange(f.folders.viewFolder);
    f.refresh->OptionsChanged(f.folders.viewFolder, f.folders.historyFolder, QStringLiteral("C:\\backup"));
    EXPECT_EQ(f.ui.assembledShown, 1);
    EXPECT_EQ(f.folders.backupFolder, QStringLiteral("C:\\backup"));
    // A new history folder assembles again (from the new folder's history).
    f.prog.writeHostFile(QStringLiteral("hist2/MM256.DAT"), f.history);
    f.refresh->OptionsChanged(f.folders.viewFolder, QStringLiteral("C:\\hist2"), QStringLiteral("C:\\backup"));
    EXPECT_EQ(f.ui.assembledShown, 2);
    EXPECT_EQ(f.texts.storedHistoryFolder, QStringLiteral("C:\\hist2"));
}

TEST(Refresh, AListFileLeftBesideAnOlderScanFileIsRebuiltWithItsMarks) {
    Flows f;
    f.smallCache();
    f.refresh->viewFolderChange(f.folders.viewFolder);
    const QString scanFile = QStringLiteral("prog/_F_") + folderKey(f.folders.viewFolder);
    const QByteArray oldScan = f.prog.readHostFile(scanFile + QStringLiteral(".DAT"));
    const QByteArray oldDates = f.prog.readHostFile(scanFile + QStringLiteral(".BIN"));

    // A page goes, the folder is walked again and a row is marked; then a crash between the two
    // writes leaves the new catalogue list file beside the scan file of before.
    QFile::remove(f.prog.host(QStringLiteral("tif/cache1/a.htm")));
    f.refreshRequests.insert(f.folders.viewFolder);
    f.refresh->viewFolderChange(f.folders.viewFolder);
    const int c = f.rowOf(QStringLiteral("host/c.htm"));
    ASSERT_GE(c, 0);
    f.texts.catalogue.states[c] = QChar(15);
    f.texts.catalogue.changed = true;
    f.refresh->SaveChangedLists();
    f.prog.writeHostFile(scanFile + QStringLiteral(".DAT"), oldScan);
    f.prog.writeHostFile(scanFile + QStringLiteral(".BIN"), oldDates);

    f.texts = CatalogueTexts();
    f.makeRefresh();
    f.refresh->loadLists(false);
    const int assembled = f.ui.assembledShown;
    f.refresh->viewFolderChange(f.folders.viewFolder);
    EXPECT_FALSE(f.folders.rescanned) << "the stored scan file was used";
    EXPECT_EQ(f.ui.assembledShown, assembled + 1) << "the mismatched list file was rebuilt";
    const QList<RowCells> cells = splitRows(f.texts.catalogue.rowText);
    int files = 0;
    for (int r = 0; r < cells.size(); ++r) {
        if (cells.at(r).file.isEmpty())
            continue;
        ++files;
        const QString path = f.texts.scan.scanList.relativePathOfSerial(f.texts.catalogue.fileSerials.at(r));
        EXPECT_EQ(util::FileNameOf(path), cells.at(r).file.toString()) << "row " << r;
    }
    EXPECT_EQ(files, 4);
    EXPECT_EQ(f.texts.catalogue.states.at(f.rowOf(QStringLiteral("host/c.htm"))), QChar(15));
    Catalogue stored;
    EXPECT_EQ(loadCatalogueListFile(f.folders.programFolder, f.folders.viewFolder, f.texts.scan.scanList, stored),
              CatalogueLoad::Loaded);
    EXPECT_EQ(stored.states, f.texts.catalogue.states);
}

TEST(Refresh, HistoryStampsAreWrittenOnlyOnceTheUrlListFileIs) {
    Flows f;
    f.smallCache();
    const QString stampKey = settings::keys::historyStampKey(QStringLiteral("MM256"));
    // The URL list file cannot be written (a folder stands in its place), as if the program died
    // before writing it.
    QDir().mkpath(f.prog.host(QStringLiteral("prog/URLLIST.DAT")));
    f.refresh->viewFolderChange(f.folders.viewFolder);
    EXPECT_GE(f.texts.urlList.indexOfAddress(QStringLiteral("host/a.htm")), 0);
    EXPECT_EQ(f.prog.settings.readText(stampKey), QString()) << "no stamp for a history the disk does not hold";

    // The next start reads the history again and then keeps its stamp.
    QDir(f.prog.host(QStringLiteral("prog/URLLIST.DAT"))).removeRecursively();
    f.texts = CatalogueTexts();
    f.texts.listStamp = QStringLiteral("970829090000");
    f.makeRefresh();
    f.refresh->loadLists(true);
    f.refresh->viewFolderChange(f.folders.viewFolder);
    EXPECT_GE(f.texts.urlList.indexOfAddress(QStringLiteral("host/a.htm")), 0);
    EXPECT_NE(f.prog.settings.readText(stampKey), QString());
    ASSERT_TRUE(f.prog.hostFileExists(QStringLiteral("prog/URLLIST.DAT")));
}

TEST(Refresh, ADamagedOrMissingUrlListMakesTheHistoryBeReadAgain) {
    // Two history addresses have no page in the cache: only the history index knows them, and
    // the stamps stored after the first start say that index was read already.
    struct Case {
        const char* name;
        std::function<void(CacheFixture&)> damage;
    };
    const QString urlList = QStringLiteral("prog/URLLIST.DAT");
    const Case cases[] = {
        {"garbage", [&](CacheFixture& f) { f.prog.writeHostFile(urlList, QByteArray(300, '\x7f')); }},
        {"cut short", [&](CacheFixture& f) { f.prog.writeHostFile(urlList, f.prog.readHostFile(urlList).left(40)); }},
        {"empty", [&](CacheFixture& f) { f.prog.writeHostFile(urlList, QByteArray()); }},
        {"missing", [&](CacheFixture& f) { QFile::remove(f.prog.host(urlList)); }},
    };
    const QStringList historyOnly = {QStringLiteral("host/gone1.htm"), QStringLiteral("host/gone2.htm")};
    for (const Case& c : cases) {
        Flows f;
        f.page(QStringLiteral("a.htm"), QStringLiteral("A"));
        f.indexed(QStringLiteral("host/a.htm"), QStringLiteral("a.htm"));
        f.visited(QStringLiteral("host/a.htm"), QStringLiteral("A"));
        for (const QString& address : historyOnly)
            f.visited(address, QStringLiteral("Gone"));
        f.writeIndexes();
        f.refresh->viewFolderChange(f.folders.viewFolder);
        f.refresh->saveListsAtClose();
        const QString stampKey = settings::keys::historyStampKey(QStringLiteral("MM256"));
        const QString stamp = f.prog.settings.readText(stampKey);
        ASSERT_FALSE(stamp.isEmpty()) << c.name;
        for (const QString& address : historyOnly)
            ASSERT_GE(f.texts.urlList.indexOfAddress(address), 0) << c.name;

        c.damage(f);
        f.texts = CatalogueTexts();
        f.texts.listStamp = QStringLiteral("991231235959");
        f.makeRefresh();
        f.refresh->loadLists(false);
        f.refresh->viewFolderChange(f.folders.viewFolder);
        f.refresh->saveListsAtClose();
        for (const QString& address : historyOnly)
            EXPECT_GE(f.texts.urlList.indexOfAddress(address), 0) << c.name << ": " << address.toStdString();
        EXPECT_EQ(f.prog.settings.readText(stampKey), stamp) << c.name;

        // The list written at the close holds them, so the start after that needs no history pass.
        f.texts = CatalogueTexts();
        f.makeRefresh();
        f.refresh->loadLists(false);
        for (const QString& address : historyOnly)
            EXPECT_GE(f.texts.urlList.indexOfAddress(address), 0) << c.name << " (stored): " << address.toStdString();
        EXPECT_FALSE(f.refresh->state().historyIndexChanged) << c.name;
    }
}

TEST(Refresh, DatesLeftBesideAnotherScanListMakeTheFolderBeWalkedAgain) {
    // A kill between the two files of the folder scan pair: the dates of a later write beside
    // the scan list of an earlier one, as many dates as before but other values.
    Flows f;
    f.smallCache();
    f.refresh->viewFolderChange(f.folders.viewFolder);
    f.refresh->saveListsAtClose();
    const QList<quint64> real = f.texts.scan.fileDates;
    QList<quint64> stale = real;
    for (quint64& d : stale)
        d += 12345;
    const QString dates = QStringLiteral("prog/_F_") + folderKey(f.folders.viewFolder) + QStringLiteral(".BIN");
    f.prog.writeHostFile(dates, fileDatesBytes(stale));

    f.texts = CatalogueTexts();
    f.makeRefresh();
    f.refresh->loadLists(false);
    f.refresh->viewFolderChange(f.folders.viewFolder);
    EXPECT_TRUE(f.folders.rescanned) << "the folder is walked again";
    EXPECT_EQ(f.texts.scan.fileDates.mid(0, 4), real.mid(0, 4));
    f.refresh->saveListsAtClose();
    EXPECT_EQ(parseFileDates(f.prog.readHostFile(dates)).value_or(QList<quint64>()).mid(0, 4), real.mid(0, 4));
}

TEST(Refresh, FilesLeftOutForTheirNamesAreNamedOnceTheListIsShown) {
    Flows f;
    f.smallCache();
    f.prog.writeHostFile(QStringLiteral("tif/cache1/odd:name.htm"), "<title>odd</title>");
    f.refresh->viewFolderChange(f.folders.viewFolder);
    EXPECT_EQ(f.rows().size(), 5) << "the page with the odd name is not listed";
    ASSERT_FALSE(f.ui.status.isEmpty());
    EXPECT_EQ(f.ui.status.last(), QStringLiteral("扱えない名前のため除外: C:\\tif\\cache1\\odd:name.htm"));
}

TEST(Refresh, AFolderScanFileOfAnEarlierVersionIsWalkedAgainOnceKeepingTheMarks) {
    Flows f;
    f.folders.viewFolder = QStringLiteral("C:\\saved");
    f.prog.writeHostFile(QStringLiteral("saved/Top.htm"), "<title>Top</title>");
    f.prog.writeHostFile(QStringLiteral("saved/Other.htm"), "<title>Other</title>");
    f.refresh->viewFolderChange(f.folders.viewFolder);
    ASSERT_EQ(f.rows(), QStringList({QStringLiteral("Other||Other.htm"), QStringLiteral("Top||Top.htm")}));
    f.texts.catalogue.states[1] = QChar(13);
    ASSERT_TRUE(
        saveCatalogueListFile(f.folders.programFolder, f.folders.viewFolder, f.texts.catalogue, f.texts.scan.scanList));

    // Turn the stored files into what an earlier version wrote: lower-cased names, no form mark,
    // no check in the catalogue list file.
    const QString key = folderKey(f.folders.viewFolder);
    for (const QString& name :
         {QStringLiteral("_F_") + key + QStringLiteral(".DAT"), QStringLiteral("_L_") + key + QStringLiteral(".DAT")}) {
        QByteArray bytes = f.prog.readHostFile(QStringLiteral("prog/") + name);
        // The form mark and the dates check after it.
        if (const qsizetype mark = bytes.lastIndexOf(ScanFormMarker);
            mark >= 0 && name.startsWith(QLatin1String("_F_")))
            bytes.truncate(mark);
        bytes.replace("Top.htm", "top.htm").replace("Other.htm", "other.htm");
        if (name.startsWith(QLatin1String("_L_")))
            bytes.replace(16, 12, UncheckedCatalogue);
        f.prog.writeHostFile(QStringLiteral("prog/") + name, bytes);
    }
    f.prog.writeHostFile(QStringLiteral("saved/sub/Deep.htm"), "<title>Deep</title>");

    const auto start = [&f] {
        const QString stamp = f.texts.listStamp;
        f.texts = CatalogueTexts();
        f.texts.listStamp = stamp;
        f.folders.rescanned = false;
        f.makeRefresh();
        f.refresh->viewFolderChange(f.folders.viewFolder);
    };
    const int assembled = f.ui.assembledShown;
    start();
    EXPECT_EQ(f.ui.assembledShown, assembled + 1) << "walked and assembled again";
    EXPECT_EQ(f.rows(), QStringList({QStringLiteral("Deep||sub\\Deep.htm"), QStringLiteral("Other||Other.htm"),
                                     QStringLiteral("Top||Top.htm")}));
    EXPECT_EQ(f.states(), QStringLiteral("10,10,13"));
    const std::optional<ScanData> rewritten = parseFolderScanFile(
        QString::fromUtf8(f.prog.readHostFile(QStringLiteral("prog/_F_") + key + QStringLiteral(".DAT"))),
        f.texts.listStamp);
    EXPECT_TRUE(rewritten && rewritten->currentForm);

    // Once stored in the new form, the next start loads the lists, marks included.
    const int loaded = f.ui.loadedShown;
    start();
    EXPECT_EQ(f.ui.loadedShown, loaded + 1);
    EXPECT_EQ(f.ui.assembledShown, assembled + 1);
    EXPECT_EQ(f.states(), QStringLiteral("10,10,13"));
}

TEST(Refresh, AnIe5CachesFirstBuildIsTheTreeARefreshBuilds) {
    Flows f;
    constexpr quint64 Time = 125000000000000000ULL;
    using Kind = gendata::Ie5IndexEntry::Kind;
    gendata::Ie5IndexWriter index;
    index.setDirectories({"8XK2JQ1A", "Q0ZT5RWB"});
    const struct {
        const char* location;
        int directory;
        const char* file;
    } records[] = {
        {"http://www.a.jp/", 0, "index[1].htm"},
        {"http://www.a.jp/news/Today.htm?id=1", 1, "Today[1].htm"},
        {"http://www.a.jp/news/x.html", 1, "x[1].html"},
        {"https://secure.b.jp/Login?from=/a/b", 0, "Login[1].htm"},
        {"http://www.c.jp/Search?q=a#top", 1, "Search[1].htm"},
        {"http://www.c.jp/two.htm", 0, "two[1].htm"},
    };
    for (const auto& r : records) {
        index.add({Kind::Url, r.location, quint8(r.directory), r.file, Time, Time});
        const QString folder = QString::fromLatin1(r.directory == 0 ? "8XK2JQ1A" : "Q0ZT5RWB");
        f.prog.writeHostFile(QStringLiteral("tif/Content.IE5/") + folder + u'/' + QString::fromLatin1(r.file),
                             QByteArray("<html><head><title>") + r.file + "</title></head></html>");
    }
    // A subfolder the index does not name: its page is listed without an address.
    f.prog.writeHostFile(QStringLiteral("tif/Content.IE5/ZZZZZZZZ/loose.htm"),
                         "<html><head><title>loose</title></head></html>");
    f.prog.writeHostFile(QStringLiteral("tif/Content.IE5/index.dat"), index.bytes());

    f.refresh->viewFolderChange(f.folders.viewFolder);
    const QStringList first = f.rows();
    const QString levels = f.levels();
    for (const auto& r : records) {
        const QString address = QString::fromLatin1(r.location).remove(QRegularExpression(QStringLiteral("^http://")));
        EXPECT_GE(f.rowOf(address), 0) << r.location;
    }
    EXPECT_TRUE(levels.contains(u'2')) << "the sites' pages stand under group rows";
    EXPECT_TRUE(first.contains(QStringLiteral("loose||loose.htm"))) << first.join(u'\n').toStdString();

    f.refresh->RefreshCommand();
    EXPECT_EQ(f.rows(), first);
    EXPECT_EQ(f.levels(), levels);
}

TEST(Refresh, ABrowserCacheViewKeepsItsMarksFromOneStartToTheNext) {
    Flows f;
    const QList<gendata::CachedAnswer> answers = {
        {QStringLiteral("http://a.jp/p.html"), QString(), gendata::httpHead("200 OK", {"Content-Type: text/html"}),
         "<title>P</title>", 133800000000000000ULL},
        {QStringLiteral("http://a.jp/q.html"), QString(), gendata::httpHead("200 OK", {"Content-Type: text/html"}),
         "<title>Q</title>", 133800000000000000ULL},
    };
    ASSERT_TRUE(gendata::writeFirefoxCache(f.prog.host(QStringLiteral("profile/cache2")), answers));
    platform::clearPathCache();
    const QString view = QStringLiteral("C:\\profile");
    f.refresh->viewFolderChange(view);
    ASSERT_TRUE(f.texts.browserCache);
    const int q = f.rowOf(QStringLiteral("a.jp/q.html"));
    ASSERT_GE(q, 0);
    // The third user mark on q, saved as a change of view folder saves it.
    f.texts.catalogue.states[q] = QChar(sep::StateMarkFirst.unicode() + 2);
    f.texts.catalogue.changed = true;
    f.refresh->SaveChangedLists();
    EXPECT_TRUE(QFile::exists(f.prog.host(QStringLiteral("prog/_L_") + folderKey(view) + QStringLiteral(".DAT"))));

    // The next start: the rows are made from the cache again, the mark comes back.
    f.texts = CatalogueTexts();
    f.makeRefresh();
    f.refresh->viewFolderChange(view);
    ASSERT_TRUE(f.texts.browserCache);
    const int again = f.rowOf(QStringLiteral("a.jp/q.html"));
    ASSERT_GE(again, 0);
    EXPECT_EQ(f.texts.catalogue.states.at(again), QChar(sep::StateMarkFirst.unicode() + 2));
    EXPECT_EQ(f.texts.catalogue.states.at(f.rowOf(QStringLiteral("a.jp/p.html"))), sep::StatePage);
    EXPECT_FALSE(f.texts.catalogue.changed);
    // Nothing was written into the cache's folder.
    EXPECT_EQ(QDir(f.prog.host(QStringLiteral("profile"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("cache2")});
}

TEST(Refresh, ABrowserCacheViewKeepsItsEditedTitlesAndAddressesFromOneStartToTheNext) {
    Flows f;
    const auto answer = [](const char* url, const char* title, quint64 date) {
        return gendata::CachedAnswer{QString::fromLatin1(url), QString(),
                                     gendata::httpHead("200 OK", {"Content-Type: text/html"}),
                                     QByteArray("<title>") + title + "</title>", date};
    };
    const quint64 day = 133800000000000000ULL;
    const quint64 later = day + 36000000000ULL; // an hour on
    const QString cache = f.prog.host(QStringLiteral("profile/cache2"));
    ASSERT_TRUE(gendata::writeFirefoxCache(cache, {answer("http://a.jp/p.html", "P", day),
                                                   answer("http://a.jp/q.html", "Q", day),
                                                   answer("http://a.jp/r.html", "R", day)}));
    platform::clearPathCache();
    const QString view = QStringLiteral("C:\\profile");
    f.refresh->viewFolderChange(view);
    ASSERT_TRUE(f.texts.browserCache);
    const int p = f.rowOf(QStringLiteral("a.jp/p.html"));
    const int q = f.rowOf(QStringLiteral("a.jp/q.html"));
    const int r = f.rowOf(QStringLiteral("a.jp/r.html"));
    ASSERT_TRUE(p >= 0 && q >= 0 && r >= 0);
    // A new title on p, new addresses on q (marked too) and r, saved as a change of view folder saves them.
    replaceTitlesAndAddresses(f.texts.catalogue, {{p, {QStringLiteral("My P"), QStringLiteral("a.jp/p.html")}},
                                                  {q, {QStringLiteral("Q"), QStringLiteral("b.jp/q.html")}},
                                                  {r, {QStringLiteral("R"), QStringLiteral("b.jp/r.html")}}});
    f.texts.catalogue.states[q] = QChar(sep::StateMarkFirst.unicode() + 1);
    f.texts.catalogue.changed = true;
    f.refresh->SaveChangedLists();

    // The next start, after the browser fetched p and r again: the edits of the answers seen
    // before come back, as does p's title (its address tells it); r's edited address names no
    // answer of the cache now, so r is as the cache has it.
    ASSERT_TRUE(QDir(cache).removeRecursively());
    ASSERT_TRUE(gendata::writeFirefoxCache(cache, {answer("http://a.jp/p.html", "P", later),
                                                   answer("http://a.jp/q.html", "Q", day),
                                                   answer("http://a.jp/r.html", "R", later)}));
    platform::clearPathCache();
    f.texts = CatalogueTexts();
    f.makeRefresh();
    f.refresh->viewFolderChange(view);
    ASSERT_TRUE(f.texts.browserCache);
    const QList<RowCells> cells = splitRows(f.texts.catalogue.rowText);
    QStringList shown;
    for (const RowCells& c : cells) {
        if (!c.file.isEmpty())
            shown.append(QStringList{c.title.toString(), c.address.toString(), c.file.toString()}.join(u' '));
    }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("My P a.jp/p.html p.html"), QStringLiteral("Q b.jp/q.html q.html"),
                                  QStringLiteral("R a.jp/r.html r.html")}));
    const int markedAgain = f.rowOf(QStringLiteral("b.jp/q.html"));
    ASSERT_GE(markedAgain, 0);
    EXPECT_EQ(f.texts.catalogue.states.at(markedAgain), QChar(sep::StateMarkFirst.unicode() + 1));
    EXPECT_FALSE(f.texts.catalogue.changed);
}

namespace {

// The window's long work as a build sees it: a stop is asked (Escape, a close) as the
// `stopAtPart`-th part of the running command begins (1: the command itself, then the walk and
// the assembly's phases), and stays asked.
struct StopInPart : util::LongWork {
    explicit StopInPart(int stopAtPart) : stopAtPart(stopAtPart) {}
    void beginWork(const QString&, qsizetype, util::Stoppable) override {
        ++depth;
        asked = asked || ++parts == stopAtPart;
    }
    bool workStep(qsizetype) override { return asked; }
    bool stopAsked() const override { return asked; }
    void endWork() override { --depth; }
    int stopAtPart;
    int parts = 0;
    int depth = 0;
    bool asked = false;
};

// Every file of the program folder but the settings, by name.
QMap<QString, QByteArray> listFiles(const catalogue::test::TestProgramFolder& prog) {
    QMap<QString, QByteArray> files;
    const QDir dir(prog.host(QStringLiteral("prog")));
    for (const QString& name : dir.entryList(QDir::Files)) {
        if (name != QLatin1String("Quilb.INI"))
            files.insert(name, prog.readHostFile(QStringLiteral("prog/") + name));
    }
    return files;
}

// The names of the files that differ between two such sets (added, removed or changed).
std::string differing(const QMap<QString, QByteArray>& before, const QMap<QString, QByteArray>& after) {
    QStringList names;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (after.value(it.key()) != it.value() || !after.contains(it.key()))
            names.append(it.key());
    }
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!before.contains(it.key()))
            names.append(it.key());
    }
    return names.join(u' ').toStdString();
}

} // namespace

TEST(Refresh, ARebuildStoppedAnywhereLeavesTheListsAsTheyWere) {
    // Stopped in the walk or in any phase of the assembly, the refresh (or the all-addresses
    // switch) writes nothing, and the window shows the catalogue it had, with its marks; one that
    // is not stopped sees the page added meanwhile (or has the mode switched on).
    enum Command { RefreshCommand, AllAddresses };
    for (const Command command : {RefreshCommand, AllAddresses}) {
        int stoppedRuns = 0;
        for (int part = 1; part <= 12; ++part) {
            SCOPED_TRACE(std::to_string(command) + " part " + std::to_string(part));
            Flows f;
            f.smallCache();
            f.refresh->viewFolderChange(f.folders.viewFolder);
            const int marked = f.rowOf(QStringLiteral("host/b.htm"));
            ASSERT_GE(marked, 0);
            f.texts.catalogue.states[marked] = QChar(15);
            f.texts.catalogue.changed = true;
            f.refresh->SaveChangedLists();
            f.page(QStringLiteral("0.htm"), QStringLiteral("Zero"));
            f.indexed(QStringLiteral("host/0.htm"), QStringLiteral("0.htm"));
            f.writeIndexes();
            const QMap<QString, QByteArray> before = listFiles(f.prog);
            const QStringList rows = f.rows();
            const int urls = f.texts.urlList.size();
            const int files = f.texts.scan.scanList.size();
            const int shown = f.ui.loadedShown;

            StopInPart work(part);
            f.ui.work = &work;
            if (command == RefreshCommand)
                f.refresh->RefreshCommand();
            else
                f.refresh->SwitchAllAddresses();
            EXPECT_EQ(work.depth, 0);
            // A stop asked once the lists are being written (the title cache build) is not
            // honoured: the rebuild ends as one that was not stopped.
            if (!f.ui.status.contains(Refresh::rebuildStoppedLine())) {
                if (command == RefreshCommand) {
                    EXPECT_GE(f.rowOf(QStringLiteral("host/0.htm")), 0);
                    EXPECT_NE(differing(before, listFiles(f.prog)), "");
                } else {
                    EXPECT_TRUE(f.refresh->state().allAddresses);
                }
                if (!work.asked)
                    break;
                continue;
            }
            ++stoppedRuns;
            EXPECT_EQ(differing(before, listFiles(f.prog)), "");
            EXPECT_EQ(f.rows(), rows);
            EXPECT_EQ(f.texts.catalogue.states.at(marked), QChar(15));
            EXPECT_EQ(f.texts.urlList.size(), urls);
            EXPECT_EQ(f.texts.scan.scanList.size(), files);
            EXPECT_FALSE(f.refresh->state().allAddresses);
            EXPECT_EQ(f.ui.loadedShown, shown + 1); // the old catalogue is shown again
            ASSERT_GE(f.ui.status.size(), 2);
            EXPECT_TRUE(f.ui.status.at(f.ui.status.size() - 2).startsWith(QStringLiteral("更新を中止しました（")));
            EXPECT_TRUE(f.ui.status.contains(Refresh::rebuildStoppedLine()));
            // Nothing is pending that a later save point would write.
            f.ui.work = nullptr;
            f.refresh->saveListsAtClose();
            EXPECT_EQ(differing(before, listFiles(f.prog)), "");
        }
        // The refresh: its walk, the address selection, the rows and the other pages each
        // stopped a run; the switch: the last three.
        EXPECT_GE(stoppedRuns, command == RefreshCommand ? 4 : 3);
    }
}

TEST(Refresh, AFirstBuildStoppedAnywhereStoresNothingAndIsBuiltAgainNextTime) {
    // An address added by hand before the build is the URL list's own change: it is kept and
    // written at the close, while nothing of the stopped build is.
    const auto start = [](Flows& f) {
        f.smallCache();
        f.refresh->loadLists(false);
        f.texts.urlList.append(QStringLiteral("By hand"), QStringLiteral("other/hand.htm"), u' ');
        f.texts.urlList.setChanged(true);
    };
    Flows unstopped;
    start(unstopped);
    unstopped.refresh->viewFolderChange(unstopped.folders.viewFolder);
    const QStringList built = unstopped.rows();
    ASSERT_EQ(built.size(), 5);

    int stoppedRuns = 0;
    for (int part = 1; part <= 12; ++part) {
        SCOPED_TRACE(part);
        Flows f;
        start(f);
        StopInPart work(part);
        f.ui.work = &work;
        f.refresh->viewFolderChange(f.folders.viewFolder);
        f.ui.work = nullptr;
        f.refresh->saveListsAtClose();
        if (!f.ui.status.contains(Refresh::newFolderStoppedLine())) {
            EXPECT_EQ(f.rows(), built);
            if (!work.asked)
                break;
            continue;
        }
        ++stoppedRuns;
        EXPECT_EQ(differing({}, listFiles(f.prog)), "URLLIST.DAT");
        EXPECT_EQ(f.texts.catalogue.rowCount(), 0);
        EXPECT_TRUE(f.ui.status.contains(Refresh::newFolderStoppedLine()));

        // The next start walks and assembles the folder, with the address added by hand.
        f.texts = CatalogueTexts();
        f.texts.listStamp = QStringLiteral("991231235959");
        f.makeRefresh();
        f.refresh->loadLists(false);
        EXPECT_GE(f.texts.urlList.indexOfAddress(QStringLiteral("other/hand.htm")), 0);
        f.refresh->viewFolderChange(f.folders.viewFolder);
        EXPECT_TRUE(f.folders.rescanned);
        EXPECT_EQ(f.rows(), built);
    }
    // The walk, the history pass, the address selection, the rows and the other pages.
    EXPECT_GE(stoppedRuns, 5);
}

TEST(Refresh, ABrowserCacheReadStoppedAfterItsFirstAnswersKeepsNothing) {
    // A cache large enough that its reader hands its answers over in many blocks. A stop asked
    // once the first answers have come kills the reader there (the closing count stays far below
    // the cache's): the first build stores nothing and says so, without a damage message, and
    // the next visit reads the whole cache; a refresh stopped the same way keeps the view it had.
    constexpr int Pages = 20000;
    QList<gendata::CachedAnswer> answers;
    answers.reserve(Pages);
    for (int i = 0; i < Pages; ++i)
        answers.append({QStringLiteral("http://a.jp/%1/p%2.html").arg(i % 97).arg(i), QString(),
                        gendata::httpHead("200 OK", {"Content-Type: text/html"}),
                        "<title>P" + QByteArray::number(i) + "</title>", 133800000000000000ULL + quint64(i)});
    Flows f;
    ASSERT_TRUE(gendata::writeFirefoxCache(f.prog.host(QStringLiteral("profile/cache2")), answers));
    platform::clearPathCache();
    const QString view = QStringLiteral("C:\\profile");
    const QMap<QString, QByteArray> before = listFiles(f.prog);
    // The number in the closing line of a stopped build ("…（N 件完了）").
    const auto stoppedCount = [&f](const QString& what) -> qsizetype {
        for (const QString& line : std::as_const(f.ui.status)) {
            const QRegularExpressionMatch m =
                QRegularExpression(what + QStringLiteral("を中止しました（(\\d+) 件完了）")).match(line);
            if (m.hasMatch())
                return m.captured(1).toLongLong();
        }
        return -1;
    };

    StopAfter first(1);
    f.ui.work = &first;
    f.refresh->viewFolderChange(view);
    f.ui.work = nullptr;
    EXPECT_EQ(first.depth, 0);
    ASSERT_TRUE(first.asked);
    EXPECT_TRUE(f.ui.status.contains(Refresh::newFolderStoppedLine())) << f.ui.status.join(u'\n').toStdString();
    const qsizetype done = stoppedCount(QStringLiteral("一覧の作成"));
    EXPECT_GT(done, 0) << f.ui.status.join(u'\n').toStdString();
    EXPECT_LT(done, Pages / 2);
    EXPECT_TRUE(f.ui.messages.isEmpty()) << f.ui.messages.join(u'\n').toStdString();
    EXPECT_FALSE(f.texts.browserCache);
    EXPECT_EQ(f.texts.catalogue.rowCount(), 0);
    f.refresh->saveListsAtClose();
    EXPECT_EQ(differing(before, listFiles(f.prog)), "");

    f.ui.status.clear();
    f.refresh->viewFolderChange(view);
    ASSERT_TRUE(f.texts.browserCache);
    EXPECT_EQ(f.texts.browserCache->responses.size(), Pages);
    EXPECT_FALSE(f.ui.status.contains(Refresh::newFolderStoppedLine()));
    const QStringList rows = f.rows();
    const std::shared_ptr<const BrowserCacheCatalogue> shown = f.texts.browserCache;

    StopAfter again(1);
    f.ui.work = &again;
    f.refresh->RefreshCommand();
    f.ui.work = nullptr;
    EXPECT_EQ(again.depth, 0);
    EXPECT_TRUE(f.ui.status.contains(Refresh::rebuildStoppedLine())) << f.ui.status.join(u'\n').toStdString();
    EXPECT_LT(stoppedCount(QStringLiteral("更新")), Pages / 2);
    EXPECT_EQ(f.texts.browserCache, shown);
    EXPECT_EQ(f.rows(), rows);
}

TEST(Refresh, ABrowserCacheViewHasTheTreeAnIe5CacheOfTheSameAddressesHas) {
    // The same pages as an IE5 cache (index.dat and its subfolders) and as a Firefox cache: both
    // views must give the same rows in the same order, at the same levels, with the same group
    // rows. Only the file name column differs (the IE5 cache names its files itself).
    const struct {
        const char* url;
        const char* title; // empty: the page has no title
    } pages[] = {
        {"http://www.a.jp/", "A top"},
        {"http://www.a.jp/news/today.html", "Today"},
        {"http://www.a.jp/news/x.html", "X"},
        {"http://www.a.jp/news/2024/old.html", "Old news"},
        {"http://www.a.jp/docs/guide.htm", "Guide"},
        {"http://www.a.jp/docs/faq/", "FAQ"},
        {"http://www.a.jp/Upper.html", "Upper"},
        {"http://www.a.jp/notitle.html", ""},
        // A "/" in a query splits the levels there, as in the path.
        {"https://secure.b.jp/login?from=/a/b", "Login b"},
        {"https://secure.b.jp/login?from=/a/c", "Login c"},
        {"http://c.jp/search?q=a/b", "Search"},
        {"http://c.jp/two.htm", "Two"},
        {"http://127.0.0.1:8765/own/index.html", "Own"},
        {"http://127.0.0.1:8765/own/sub/page.html", "Own sub"},
        {"http://d.jp/only.html", "Only"},
    };
    constexpr quint64 Time = 133800000000000000ULL;
    const auto titled = [](const char* title) {
        return QByteArray("<html><head>") + (*title ? QByteArray("<title>") + title + "</title>" : QByteArray()) +
               "</head><body>x</body></html>";
    };
    // "level state title|address" per row.
    const auto tree = [](const CacheFixture& f) {
        QStringList out;
        const QList<RowCells> cells = splitRows(f.texts.catalogue.rowText);
        for (int r = 0; r < cells.size(); ++r)
            out.append(QString::number(f.texts.catalogue.levels.at(r).unicode()) + u' ' +
                       QString::number(f.texts.catalogue.states.at(r).unicode()) + u' ' + cells.at(r).title.toString() +
                       u'|' + cells.at(r).address.toString());
        return out;
    };

    Flows ie5;
    gendata::Ie5IndexWriter index;
    index.setDirectories({"8XK2JQ1A"});
    int n = 0;
    for (const auto& p : pages) {
        const QByteArray file = "p" + QByteArray::number(n++) + "[1].htm";
        index.add({gendata::Ie5IndexEntry::Kind::Url, p.url, 0, file, Time, Time});
        ie5.prog.writeHostFile(QStringLiteral("tif/Content.IE5/8XK2JQ1A/") + QString::fromLatin1(file),
                               titled(p.title));
    }
    ie5.prog.writeHostFile(QStringLiteral("tif/Content.IE5/index.dat"), index.bytes());
    ie5.refresh->viewFolderChange(ie5.folders.viewFolder);
    ASSERT_FALSE(ie5.texts.browserCache);

    Flows firefox;
    QList<gendata::CachedAnswer> answers;
    for (const auto& p : pages)
        answers.append({QString::fromLatin1(p.url), QString(), gendata::httpHead("200 OK", {"Content-Type: text/html"}),
                        titled(p.title), Time});
    ASSERT_TRUE(gendata::writeFirefoxCache(firefox.prog.host(QStringLiteral("profile/cache2")), answers));
    platform::clearPathCache();
    firefox.refresh->viewFolderChange(QStringLiteral("C:\\profile"));
    ASSERT_TRUE(firefox.texts.browserCache);

    const QStringList want = tree(ie5);
    EXPECT_EQ(tree(firefox).join(u'\n').toStdString(), want.join(u'\n').toStdString());
    // The tree has depth and group rows, so the comparison shows more than a flat list.
    EXPECT_TRUE(want.join(u'\n').contains(QStringLiteral("\n3 "))) << want.join(u'\n').toStdString();
    EXPECT_GE(firefox.states().count(QString::number(sep::StateGroup.unicode())), 3) << firefox.states().toStdString();
    EXPECT_EQ(want.size(),
              qsizetype(std::size(pages)) + firefox.states().count(QString::number(sep::StateGroup.unicode())));
}

TEST(Refresh, ABrowserCacheViewKeepsItsEditsInItsOwnListsAndLeavesTheUrlListAlone) {
    Flows f;
    // The URL list of the IE caches holds one of the cache's addresses too.
    f.texts.urlList.append(QStringLiteral("IE page"), QStringLiteral("a.jp/top.html"), u' ');
    ASSERT_TRUE(saveUrlListFile(f.folders.programFolder, f.texts.listStamp, f.folders.historyFolder, f.texts.urlList));
    const QByteArray urlFile = f.prog.readHostFile(QStringLiteral("prog/URLLIST.DAT"));
    ASSERT_FALSE(urlFile.isEmpty());
    const auto answer = [](const char* url, const char* title) {
        return gendata::CachedAnswer{QString::fromLatin1(url), QString(),
                                     gendata::httpHead("200 OK", {"Content-Type: text/html"}),
                                     QByteArray("<title>") + title + "</title>", 133800000000000000ULL};
    };
    ASSERT_TRUE(
        gendata::writeFirefoxCache(f.prog.host(QStringLiteral("profile/cache2")),
                                   {answer("http://a.jp/news/x.html", "X"), answer("http://a.jp/news/y.html", "Y"),
                                    answer("http://a.jp/top.html", "Top"), answer("http://b.jp/one.html", "One")}));
    // A file of the browser's folder that has a row's saved name.
    f.prog.writeHostFile(QStringLiteral("profile/top.html"), "the browser's");
    const QString view = QStringLiteral("C:\\profile");
    f.refresh->loadLists(false);
    f.refresh->viewFolderChange(view);
    ASSERT_TRUE(f.texts.browserCache);
    const int group = f.rowOf(QStringLiteral("a.jp/news"));
    ASSERT_GE(group, 0) << f.rows().join(u'\n').toStdString();
    ASSERT_EQ(f.texts.catalogue.states.at(group), sep::StateGroup);

    CatalogueRowList list(f.texts.catalogue);
    pageops::EditCommands edits(f.folders, f.texts, list, list);
    const auto edit = [&](const QString& address, int column, const QString& typed) {
        list.cursor = f.rowOf(address);
        ASSERT_GE(list.cursor, 0) << address.toStdString();
        list.column = column;
        list.answers = {typed};
        edits.EditCursorCell();
    };
    edit(QStringLiteral("a.jp/news"), 0, QStringLiteral("ニュース"));
    edit(QStringLiteral("a.jp/top.html"), 0, QStringLiteral("My top"));
    edit(QStringLiteral("b.jp/one.html"), 1, QStringLiteral("http://b.jp/moved.html"));
    EXPECT_TRUE(list.messages.isEmpty()) << list.messages.join(u'\n').toStdString();
    // A row added by hand stays in the view's own lists too.
    pageops::EntryCommands entries(f.folders, f.texts, list, list);
    list.answers = {QStringLiteral("http://c.jp/added.html")};
    entries.AddAddress();
    // Reading a title again gives back the one the cache holds.
    edit(QStringLiteral("a.jp/news/x.html"), 0, QStringLiteral("Temporary"));
    ASSERT_TRUE(f.rows().contains(QStringLiteral("Temporary|a.jp/news/x.html|x.html")));
    entries.ReadTitlesAgain();
    EXPECT_TRUE(f.rows().contains(QStringLiteral("X|a.jp/news/x.html|x.html")));
    EXPECT_EQ(list.cell(0, list.cursor), QStringLiteral("X"));
    // The file name is the name the page is saved under: renaming it is refused, and the
    // browser's file of that name stays as it is.
    edit(QStringLiteral("a.jp/top.html"), 2, QStringLiteral("renamed.html"));
    EXPECT_EQ(list.messages, QStringList{browserCacheRenameRefusal()});
    EXPECT_EQ(f.prog.readHostFile(QStringLiteral("profile/top.html")), QByteArray("the browser's"));
    EXPECT_FALSE(f.prog.hostFileExists(QStringLiteral("profile/renamed.html")));

    const QStringList edited = f.rows();
    EXPECT_TRUE(edited.contains(QStringLiteral("ニュース|a.jp/news|"))) << edited.join(u'\n').toStdString();
    EXPECT_TRUE(edited.contains(QStringLiteral("My top|a.jp/top.html|top.html")));
    EXPECT_TRUE(edited.contains(QStringLiteral("One|b.jp/moved.html|one.html")));
    EXPECT_EQ(edited.last(), QStringLiteral("new-000|c.jp/added.html|"));
    EXPECT_FALSE(f.texts.urlList.isChanged());
    ASSERT_EQ(f.texts.urlList.size(), 1);
    EXPECT_EQ(f.texts.urlList.title(0), QStringLiteral("IE page"));
    f.refresh->saveListsAtClose();

    // The next start: the rows are made from the cache again and every edit comes back.
    f.texts = CatalogueTexts();
    f.makeRefresh();
    f.refresh->loadLists(false);
    f.refresh->viewFolderChange(view);
    ASSERT_TRUE(f.texts.browserCache);
    EXPECT_EQ(f.rows(), edited);
    f.refresh->saveListsAtClose();
    EXPECT_EQ(f.texts.urlList.size(), 1);
    EXPECT_EQ(f.prog.readHostFile(QStringLiteral("prog/URLLIST.DAT")), urlFile);
}
