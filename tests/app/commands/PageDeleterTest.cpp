/*
 * Runs PageDeleter over real files in a temporary folder and checks that disk, backup folder,
 * list, catalogue, scan records, title cache and address list still agree afterwards. addRow()
 * enters a row in the fake list, the catalogue and, if it has a file, the scan list; a test then
 * sets the selection and the answers, and deleter() wires the fixture's scanner and questions to
 * FakeDeleteUi. That fake is both console and page list, so a delete reads its rows from it and
 * reports the erased ones back to it. One test checks DeleteConnector::eraseGridRows() on a grid
 * record instead.
 */
#include "SaveFixture.h"

#include "catalogue/BrowserCacheSource.h"
#include "catalogue/Separators.h"
#include "app/commands/DeleteConnector.h"
#include "grid/GridRec.h"
#include "grid/RowStore.h"
#include "catalogue/DeleteJournal.h"
#include "pageops/DeleteUi.h"
#include "pageops/PageDeleter.h"
#include "pageops/PageList.h"
#include "platform/FolderSync.h"

#include <QPair>

#include <cerrno>
#include <cstring>
#include <vector>

using namespace pageops;
using namespace pageops::test;

namespace {

namespace sep = catalogue::sep;

struct ListRow {
    QString title;
    QString address;
    QString file;
};

// The page list as a plain list of rows, recording the questions and redraws.
class FakeDeleteUi : public DeleteUi, public PageList {
public:
    int addConsoleLine(const QString& text, int colour, bool) override {
        lines.append(text);
        colours.append(colour);
        return int(lines.size()) - 1;
    }
    void setConsoleLine(int index, const QString& text) override { lines[index] = text; }
    void message(const QString& text) override { messages.append(text); }
    void beep() override { ++beeps; }
    void clearConsole() override { lines.clear(); }

    int rowCount() const override { return int(rows.size()); }
    int cursorRow() const override { return cursor; }
    int cursorColumn() const override { return 0; } // the deleter reads no column
    QString cell(int column, int row) const override {
        const ListRow& r = rows.at(row);
        return column == 0 ? r.title : column == 1 ? r.address : r.file;
    }
    bool isSelected(int row) const override { return selected.contains(row); }
    int markOf(int row) const override { return rowMarks.value(row); }
    // Maps a list row to its catalogue entry, which differ once the list is sorted. With order {3,
    // 0, 4, 2, 1} list row 0 is entry 3; without an order the two numbers are the same.
    int catalogueRowOf(int row) const override { return order ? order->at(row) : row; }
    // Answers come from the front of yesNo. Once that is empty the answer is yes, so a test that
    // expects no question must check the recorded questions itself, because an unexpected one
    // would go through unnoticed.
    bool askYesNo(const QString& text, bool noByDefault) override {
        questions.append({text, noByDefault});
        return yesNo.isEmpty() ? true : yesNo.takeFirst();
    }
    bool warnOkCancel(const QString& text) override {
        warnings.append(text);
        return okCancel.isEmpty() ? true : okCancel.takeFirst();
    }
    void clearSelection() override { selected.clear(); }
    // marks has one character per row in the numbering before the erase, with 1 for a row to drop.
    // The kept rows are collected in a new list so that the numbering holds during the loop: a 1
    // in the second of three places keeps rows 0 and 2.
    void listRowsErased(const QString& marks) override {
        QList<ListRow> kept;
        for (int r = 0; r < rows.size(); ++r) {
            if (marks.at(r) != u'1')
                kept.append(rows.at(r));
        }
        rows = kept;
    }
    void goRowRefresh(int row) override { cursor = row; }
    bool isLocalCopy(const QString& relative) const override { return localCopies.contains(relative); }
    void showFolderSummary() override { lines.append(QStringLiteral("summary")); }

    QList<ListRow> rows;
    QSet<int> selected;
    QList<int> rowMarks; // none given: every row reads 0
    int cursor = 0;
    // Points at the live order of the catalogue once deleter() has run, so that it follows the
    // renumbering a delete makes.
    const QList<qint32>* order = nullptr;
    QStringList lines;
    QList<int> colours;
    QStringList messages;
    QList<QPair<QString, bool>> questions;
    QStringList warnings;
    QList<bool> yesNo;
    QList<bool> okCancel;
    QStringList localCopies;
    int beeps = 0;
    util::LongWork* work = nullptr;
    util::LongWork* longWork() override { return work; }
};

// Adds a backup folder, a history folder, the fake list and a PageDeleter made on first use to
// SaveFixture. The catalogue, the scan list and the fake list have to describe the same rows,
// which is why tests go through addRow() and the one that fills the fields by hand repeats its
// steps.
class PageDeleterTest : public SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        QDir(m_dir.path()).mkpath(QStringLiteral("backup"));
        QDir(m_dir.path()).mkpath(QStringLiteral("hist"));
        folders.backupFolder = platform::windowsPath(m_dir.path() + QStringLiteral("/backup"));
        folders.historyFolder = platform::windowsPath(m_dir.path() + QStringLiteral("/hist"));
        // The catalogue text ends in one NUL even when it holds no row; addRow() inserts in front
        // of it.
        texts.catalogue.rowText = QString(sep::NUL);
    }
    // A row of the list and the catalogue; a file name with bytes makes its page in the view folder.
    void addRow(const QString& title, const QString& address, const QString& file, const QByteArray& bytes = {},
                QChar state = sep::StatePage, const QString& subfolder = QString()) {
        // Taken before the row is added, the index serves as list row, catalogue entry and, for a
        // row with a file, file serial, so these numbers start out equal.
        const int row = int(deleterUi.rows.size());
        deleterUi.rows.append({title, address, file});
        catalogue::Catalogue& c = texts.catalogue;
        // The row goes in before the closing NUL, as C8 title C2 address C2 file. The parallel
        // fields below must each gain one entry as well, or the later rows would read their
        // neighbour's values.
        c.rowText.insert(c.rowText.size() - 1, sep::C8 + title + sep::C2 + address + sep::C2 + file);
        c.states += file.isEmpty() ? sep::StateNoFile : state;
        c.levels += QChar(1);
        c.fileDates.append(0);
        c.order.append(row);
        if (file.isEmpty()) {
            // A row without a file gets the serial 32000 and no scan record to go with it.
            c.fileSerials.append(32000);
            return;
        }
        c.fileSerials.append(row);
        // Paths are relative to the view folder: a file directly in it starts with a backslash, as
        // in \p.htm, one in a subfolder with the folder name, as in cache2\two.htm. The serial
        // ties the record to the catalogue entry.
        scan.scanList.append(subfolder.isEmpty() ? u'\\' + file : subfolder + u'\\' + file, row);
        if (!bytes.isEmpty())
            writeFile(QStringLiteral("view/") + (subfolder.isEmpty() ? file : subfolder + u'/' + file), bytes);
    }
    PageDeleter& deleter() {
        build();
        // The deleter is built over the scanner and questions of this moment, so a test that
        // throws those away must reset m_deleter too. Later calls return the same object with the
        // switches a test has set on it.
        if (!m_deleter) {
            deleterUi.order = &texts.catalogue.order;
            m_scanner->setUi(&deleterUi);
            m_deleter = std::make_unique<PageDeleter>(folders, texts, *m_scanner, *m_questions, deleterUi, deleterUi);
            m_deleter->setQueryDelete(false);
        }
        return *m_deleter;
    }
    QString inView(const QString& name) const { return util::JoinPath(folders.viewFolder, name); }
    QString backup(const QString& name) const { return util::JoinPath(folders.backupFolder, name); }
    QString hist(const QString& name) const { return util::JoinPath(folders.historyFolder, name); }
    // Names a row by its file, or by its address when it has none, so that rows without a file
    // show up in comparisons too.
    QStringList listedFiles() const {
        QStringList out;
        for (const ListRow& r : deleterUi.rows)
            out.append(r.file.isEmpty() ? r.address : r.file);
        return out;
    }

    FakeDeleteUi deleterUi;
    std::unique_ptr<PageDeleter> m_deleter;
};

// Deletes the middle one of three rows together with its image, then checks the places that knew
// the page. Both files end up in the backup folder, the row leaves list and catalogue, and the
// scan record is struck out but kept.
TEST_F(PageDeleterTest, DeletesPagesWithTheirImagesAfterBackupAndErasesTheirRows) {
    addImage(QStringLiteral("logo.gif"), "GIF89a-logo");
    addRow(QStringLiteral("keep"), QStringLiteral("a.jp/keep.htm"), QStringLiteral("keep.htm"), "<p>keep</p>");
    addRow(QStringLiteral("gone"), QStringLiteral("a.jp/gone.htm"), QStringLiteral("gone.htm"),
           "<img src=\"logo.gif\">");
    addRow(QStringLiteral("last"), QStringLiteral("a.jp/last.htm"), QStringLiteral("last.htm"), "<p>last</p>");
    texts.titleCache.append(QStringLiteral("\\gone.htm"), QStringLiteral("gone"));
    deleterUi.selected = {1};
    // The cursor starts on the last row, 2, and must end on 1, the place of the deleted row that
    // last.htm moves into.
    deleterUi.cursor = 2;

    // The first argument asks for the images to go as well; with false the HTML file alone is
    // deleted.
    deleter().DeletePages(true, true);

    // QueryDelete off: no question at all.
    EXPECT_TRUE(deleterUi.questions.isEmpty());
    EXPECT_FALSE(exists(inView(QStringLiteral("gone.htm"))));
    EXPECT_FALSE(exists(inView(QStringLiteral("logo.gif"))));
    EXPECT_EQ(readBack(backup(QStringLiteral("gone.htm"))), QByteArray("<img src=\"logo.gif\">"));
    EXPECT_EQ(readBack(backup(QStringLiteral("logo.gif"))), QByteArray("GIF89a-logo"));
    EXPECT_TRUE(texts.scan.imageList.isEmpty());
    EXPECT_TRUE(texts.scan.changed);
    EXPECT_TRUE(deleterUi.lines.contains(QStringLiteral(" ・画像: logo.gif（削除）")));

    // The row and its catalogue entry are gone; the row below moves up into the cursor's place.
    EXPECT_EQ(listedFiles(), QStringList({QStringLiteral("keep.htm"), QStringLiteral("last.htm")}));
    const catalogue::Catalogue& c = texts.catalogue;
    EXPECT_EQ(c.rowCount(), 2);
    EXPECT_EQ(c.rowCells(1),
              QStringList({QStringLiteral("last"), QStringLiteral("a.jp/last.htm"), QStringLiteral("last.htm")}));
    // Order values are renumbered to 0 and 1, but the serials stay 0 and 2: the scan list keeps
    // its three records, and last.htm is still found under serial 2.
    EXPECT_EQ(c.order, QList<qint32>({0, 1}));
    EXPECT_EQ(c.fileSerials.mid(0, 2), QList<qint32>({0, 2}));
    EXPECT_EQ(c.states.size(), 3); // the row capacity stays
    EXPECT_TRUE(c.changed);
    EXPECT_EQ(deleterUi.cursor, 1);
    // The scan record names no file any more; the title cache forgets the deleted file.
    EXPECT_EQ(texts.scan.scanList.at(1).path, QStringLiteral("ﾞgone.htﾞ"));
    EXPECT_FALSE(texts.titleCache.contains(QStringLiteral("\\gone.htm")));
    EXPECT_EQ(deleterUi.lines.mid(deleterUi.lines.size() - 2),
              QStringList({QString(60, u'-'), QStringLiteral("summary")}));
}

// Stops after none, one and two of three pages. With stopAt 1, a.htm must be in the backup folder
// and off the list, while b.htm and c.htm are still in the view folder and listed; a row may leave
// only with its file.
TEST_F(PageDeleterTest, AStoppedDeleteErasesTheRowsOfThePagesItDeletedAndNoOther) {
    const QStringList pages{QStringLiteral("a.htm"), QStringLiteral("b.htm"), QStringLiteral("c.htm")};
    for (int stopAt : {0, 1, 2}) {
        SCOPED_TRACE(stopAt);
        for (const char* folder : {"view", "backup"}) {
            QDir(m_dir.path() + u'/' + QLatin1String(folder)).removeRecursively();
            QDir(m_dir.path()).mkpath(QLatin1String(folder));
        }
        // The folders were removed and made again through Qt, behind the path cache of the
        // platform layer, so what it remembers of the last pass must go.
        platform::clearPathCache();
        scan = catalogue::ScanData();
        texts = catalogue::CatalogueTexts();
        texts.catalogue.rowText = QString(sep::NUL);
        deleterUi = FakeDeleteUi();
        // The deleter was built over the scanner and the questions, so it goes before them; the
        // next deleter() call brings them back.
        m_deleter.reset();
        m_questions.reset();
        m_scanner.reset();
        for (const QString& name : pages)
            addRow(name, QStringLiteral("a.jp/") + name, name, "<p>" + name.toLatin1() + "</p>");
        deleterUi.selected = {0, 1, 2};
        StopAfter work(stopAt);
        deleterUi.work = &work;

        deleter().DeletePages(true, true);

        for (int i = 0; i < pages.size(); ++i) {
            EXPECT_EQ(exists(inView(pages[i])), i >= stopAt) << pages[i].toStdString();
            EXPECT_EQ(exists(backup(pages[i])), i < stopAt) << pages[i].toStdString();
        }
        EXPECT_EQ(listedFiles(), pages.mid(stopAt));
        EXPECT_EQ(texts.catalogue.rowCount(), pages.size() - stopAt);
        EXPECT_EQ(deleterUi.lines.last(), util::stoppedLine(QStringLiteral("削除"), stopAt, 3));
        EXPECT_EQ(work.depth, 0);
    }
}

// Three ways a delete ends before it touches a file: nothing selected, No to the first question,
// and a backup folder that does not exist.
TEST_F(PageDeleterTest, RefusalsAndTheFirstQuestion) {
    addRow(QStringLiteral("p"), QStringLiteral("a.jp/p.htm"), QStringLiteral("p.htm"), "<p>p</p>");
    deleter().DeletePages(true, true);
    EXPECT_EQ(deleterUi.messages,
              QStringList{QStringLiteral("削除したいファイルを、ファイル･リストから選択して下さい")});

    deleterUi.selected = {0};
    deleter().setQueryDelete(true);
    deleterUi.yesNo = {false};
    deleter().DeletePages(false, true);
    ASSERT_EQ(deleterUi.questions.size(), 1);
    EXPECT_EQ(deleterUi.questions[0].first, QStringLiteral("選択された HTMLファイルを削除していいですか？"));
    EXPECT_TRUE(exists(inView(QStringLiteral("p.htm"))));

    // The first question is still switched on and no answer is queued, so asking would mean yes.
    // The count of questions staying at 1 shows that the folder is checked before the user is
    // asked.
    folders.backupFolder = util::JoinPath(folders.backupFolder, QStringLiteral("none"));
    deleter().DeletePages(true, true);
    EXPECT_EQ(deleterUi.messages.last(),
              QStringLiteral("バックアップ用フォルダー「") + folders.backupFolder +
                  QStringLiteral("」が見つかりません。\nオプション設定で正しく設定し直して下さい。"));
    EXPECT_EQ(deleterUi.questions.size(), 1);
    EXPECT_TRUE(exists(inView(QStringLiteral("p.htm"))));
    EXPECT_EQ(deleterUi.rows.size(), 1);
}

// State 17 is the locked page here. Its question comes even with the first question switched off,
// and No leaves out that page alone; the delete goes on with the next row.
TEST_F(PageDeleterTest, LockedRowAnsweredNoStaysWhileTheOthersGo) {
    addRow(QStringLiteral("lock"), QStringLiteral("a.jp/lock.htm"), QStringLiteral("lock.htm"), "<p>l</p>", QChar(17));
    addRow(QStringLiteral("free"), QStringLiteral("a.jp/free.htm"), QStringLiteral("free.htm"), "<p>f</p>");
    deleterUi.selected = {0, 1};
    deleterUi.yesNo = {false};

    deleter().DeletePages(true, true);

    ASSERT_EQ(deleterUi.questions.size(), 1);
    EXPECT_EQ(deleterUi.questions[0].first,
              QStringLiteral("『 ") + inView(QStringLiteral("lock.htm")) +
                  QStringLiteral(" 』 は、ロック（鍵）マークが付いていますが、削除していいですか？"));
    EXPECT_TRUE(deleterUi.questions[0].second);
    EXPECT_TRUE(exists(inView(QStringLiteral("lock.htm"))));
    EXPECT_FALSE(exists(inView(QStringLiteral("free.htm"))));
    EXPECT_EQ(listedFiles(), QStringList{QStringLiteral("lock.htm")});
    EXPECT_EQ(texts.catalogue.rowCount(), 1);
}

// page～01.htm counts as a numbered version of page.htm, and page.htm is on disk although it has no
// row. That is enough for the warning, and Cancel must leave page, image and backup folder as they
// were.
TEST_F(PageDeleterTest, NumberedVersionIsWarnedAboutAndCancelKeepsIt) {
    addImage(QStringLiteral("pic.gif"));
    addRow(QStringLiteral("v1"), QStringLiteral("a.jp/page.htm"), QStringLiteral("page～01.htm"), "<img src=pic.gif>");
    writeFile(QStringLiteral("view/page.htm"), "<img src=pic.gif>");
    deleterUi.selected = {0};
    deleterUi.okCancel = {false};

    deleter().DeletePages(true, true);

    ASSERT_EQ(deleterUi.warnings.size(), 1);
    EXPECT_TRUE(deleterUi.warnings[0].startsWith(
        QStringLiteral("このファイルと関連のあるホームページが他にも存在します。\n　　『") +
        inView(QStringLiteral("page.htm")) + QStringLiteral("』\n\n")));
    EXPECT_TRUE(exists(inView(QStringLiteral("page～01.htm"))));
    EXPECT_TRUE(exists(inView(QStringLiteral("pic.gif"))));
    EXPECT_FALSE(exists(backup(QStringLiteral("page～01.htm"))));
    EXPECT_EQ(deleterUi.rows.size(), 1);
}

// Two cases where pages go and their images stay: a page whose name marks it as an image list,
// even when images are to be deleted too, and a delete limited to the HTML file.
TEST_F(PageDeleterTest, ListPageAndHtmlOnlyDeleteKeepImages) {
    addImage(QStringLiteral("pic.gif"));
    addRow(QStringLiteral("list"), QString(), QStringLiteral("画像リスト3.htm"), "<img src=pic.gif>");
    addRow(QStringLiteral("page"), QStringLiteral("a.jp/p.htm"), QStringLiteral("p.htm"), "<img src=pic.gif>");
    deleterUi.selected = {0};
    deleter().DeletePages(true, true);
    EXPECT_FALSE(exists(inView(QStringLiteral("画像リスト3.htm"))));
    EXPECT_TRUE(exists(inView(QStringLiteral("pic.gif"))));
    EXPECT_EQ(listedFiles(), QStringList{QStringLiteral("p.htm")});

    // HTML only: the page goes, its image stays, is not reported and asks nothing.
    deleterUi.selected = {0};
    deleter().DeletePages(false, true);
    EXPECT_FALSE(exists(inView(QStringLiteral("p.htm"))));
    EXPECT_TRUE(exists(inView(QStringLiteral("pic.gif"))));
    EXPECT_FALSE(exists(backup(QStringLiteral("pic.gif"))));
    EXPECT_EQ(texts.scan.imageList.size(), 1);
    EXPECT_TRUE(SaveFixture::view.asked.isEmpty());
    EXPECT_TRUE(deleterUi.questions.isEmpty());
    for (const QString& line : deleterUi.lines)
        EXPECT_FALSE(line.contains(QStringLiteral("pic.gif"))) << qPrintable(line);
}

// Deleting rows without a file removes their shortcuts in the history folder and deals with their
// address records: one added with 0 disappears, one with 1 stays with the title DEL. The title
// cache record goes or becomes DEL depending on whether its file exists.
TEST_F(PageDeleterTest, RowsWithoutFileLeaveTheListWithTheirAddressRecordAndShortcut) {
    texts.urlList.append(QStringLiteral("Home"), QStringLiteral("www.a.jp/"), u'0');
    texts.urlList.append(QStringLiteral("Seen"), QStringLiteral("www.b.jp/x/"), u'1');
    texts.urlList.append(QStringLiteral("Other"), QStringLiteral("www.c.jp/"), u'0');
    texts.urlList.setChanged(false);
    // The leading spaces belong to the list title alone: the address record, the shortcut Home.URL
    // and the title record are named Home and must still be matched.
    addRow(QStringLiteral("  Home"), QStringLiteral("www.a.jp/"), QString());
    addRow(QStringLiteral("Seen"), QStringLiteral("www.b.jp/x/"), QString());
    writeFile(QStringLiteral("hist/Home.URL"), "[InternetShortcut]");
    // A shortcut may carry the host in parentheses after the title, that is, the part of the row's
    // address before the first slash.
    writeFile(QStringLiteral("hist/Seen (www.b.jp).URL"), "[InternetShortcut]");
    writeFile(QStringLiteral("hist/Other.URL"), "[InternetShortcut]");
    // Without IE3_Installed a row without a file takes the title cache record of its title.
    texts.titleCache.append(QStringLiteral("\\old.htm"), QStringLiteral("Home"));
    texts.titleCache.append(QStringLiteral("\\seen.htm"), QStringLiteral("Seen"));
    // seen.htm is on disk and old.htm is not. The title record of the first therefore becomes DEL,
    // the record of the second disappears, and seen.htm itself is not deleted with a row that had
    // no file.
    writeFile(QStringLiteral("view/seen.htm"), "<title>Seen</title>");
    deleterUi.selected = {0, 1};

    deleter().DeletePages(true, true);

    EXPECT_TRUE(deleterUi.rows.isEmpty());
    ASSERT_EQ(texts.urlList.size(), 2);
    EXPECT_EQ(texts.urlList.at(0).address, QStringLiteral("www.b.jp/x/"));
    EXPECT_EQ(texts.urlList.at(0).title, QString(sep::DEL)); // met in the history: the record stays
    EXPECT_EQ(texts.urlList.at(1).address, QStringLiteral("www.c.jp/"));
    EXPECT_TRUE(texts.urlList.isChanged());
    EXPECT_FALSE(exists(hist(QStringLiteral("Home.URL"))));
    EXPECT_FALSE(exists(hist(QStringLiteral("Seen (www.b.jp).URL"))));
    EXPECT_TRUE(exists(hist(QStringLiteral("Other.URL"))));
    EXPECT_EQ(texts.catalogue.rowCount(), 0);
    EXPECT_FALSE(texts.titleCache.contains(QStringLiteral("\\old.htm")));
    EXPECT_EQ(texts.titleCache.cachedTitle(QStringLiteral("\\seen.htm")), QString(sep::DEL));
    EXPECT_TRUE(exists(inView(QStringLiteral("seen.htm"))));
}

// Erasing takes rows out of the list and the catalogue and leaves the page files, the shortcut and
// the scan records. The title records of the erased pages turn to DEL, since their files still
// exist.
TEST_F(PageDeleterTest, EraseFromListDeletesNoFileAndLeavesADelTitle) {
    addRow(QStringLiteral("a"), QStringLiteral("a.jp/a.htm"), QStringLiteral("a.htm"), "<p>a</p>");
    addRow(QStringLiteral("b"), QStringLiteral("a.jp/b.htm"), QStringLiteral("b.htm"), "<p>b</p>");
    addRow(QStringLiteral("c"), QStringLiteral("a.jp/c.htm"), QStringLiteral("c.htm"), "<p>c</p>");
    texts.titleCache.append(QStringLiteral("\\a.htm"), QStringLiteral("a"));
    texts.titleCache.append(QStringLiteral("\\b.htm"), QStringLiteral("b"));
    writeFile(QStringLiteral("hist/a.URL"), "[InternetShortcut]");

    deleter().setQueryDelete(true);
    deleter().EraseFromList();
    EXPECT_EQ(deleterUi.messages, QStringList{QStringLiteral("抹消したい行を 選択して下さい")});

    // One row selected: the cursor row goes as well.
    deleterUi.selected = {1};
    deleterUi.cursor = 0;
    deleter().EraseFromList();
    ASSERT_EQ(deleterUi.questions.size(), 1);
    EXPECT_EQ(deleterUi.questions[0].first,
              QStringLiteral("選択された行を抹消していいですか？\n\n※ HTMLファイルや、画像ファイルは削除されません"));
    EXPECT_EQ(listedFiles(), QStringList{QStringLiteral("c.htm")});
    EXPECT_TRUE(exists(inView(QStringLiteral("a.htm"))));
    EXPECT_TRUE(exists(inView(QStringLiteral("b.htm"))));
    EXPECT_TRUE(exists(hist(QStringLiteral("a.URL"))));
    EXPECT_EQ(texts.titleCache.cachedTitle(QStringLiteral("\\a.htm")), QString(sep::DEL));
    EXPECT_EQ(texts.titleCache.cachedTitle(QStringLiteral("\\b.htm")), QString(sep::DEL));
    EXPECT_EQ(texts.scan.scanList.at(0).path, QStringLiteral("\\a.htm")); // the scan list keeps its records
    EXPECT_EQ(texts.catalogue.order, QList<qint32>{0});
    EXPECT_EQ(texts.catalogue.rowCells(0).value(2), QStringLiteral("c.htm"));
}

TEST_F(PageDeleterTest, EraseTakesWhetherAFileIsThereFromTheFolderWalk) {
    // The walk listed a.htm (gone from the disk since) and b.htm; c.htm and d.htm are rows whose
    // serial the scan list does not know, looked up on disk: c.htm is there, d.htm is not.
    addRow(QStringLiteral("a"), QStringLiteral("a.jp/a.htm"), QStringLiteral("a.htm"));
    addRow(QStringLiteral("b"), QStringLiteral("a.jp/b.htm"), QStringLiteral("b.htm"), "<p>b</p>");
    addRow(QStringLiteral("c"), QStringLiteral("a.jp/c.htm"), QStringLiteral("c.htm"), "<p>c</p>");
    addRow(QStringLiteral("d"), QStringLiteral("a.jp/d.htm"), QStringLiteral("d.htm"));
    texts.catalogue.fileSerials[2] = 700;
    texts.catalogue.fileSerials[3] = 701;
    for (const char* name : {"a", "b", "c", "d"})
        texts.titleCache.append(QStringLiteral("\\%1.htm").arg(QLatin1String(name)), QString::fromLatin1(name));

    deleter().EraseRows(QStringLiteral("1111"), false);

    QStringList titles;
    for (const auto& [path, title] : texts.titleCache.records())
        titles.append(path + u'=' + (title == QString(sep::DEL) ? QStringLiteral("DEL") : title));
    // a.htm turns to DEL although the disk has lost it, because the scan record counts. The row of
    // d.htm has neither a known serial nor a file, so its title is removed outright.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("\\a.htm=DEL"), QStringLiteral("\\b.htm=DEL"),
                                   QStringLiteral("\\c.htm=DEL")}));
    EXPECT_EQ(texts.catalogue.rowCount(), 0);
}

// Three pages, and the backup of the second fails. The first is done completely, the second stays,
// the third is left alone, and the rows are brought in line with that although the delete ended
// early.
TEST_F(PageDeleterTest, FailingBackupEndsTheDeleteAndErasesOnlyRowsWhoseFilesWent) {
    addImage(QStringLiteral("one.gif"));
    addRow(QStringLiteral("one"), QStringLiteral("a.jp/one.htm"), QStringLiteral("one.htm"), "<img src=one.gif>");
    addRow(QStringLiteral("two"), QStringLiteral("a.jp/two.htm"), QStringLiteral("two.htm"), "<p>two</p>",
           sep::StatePage, QStringLiteral("cache2"));
    addRow(QStringLiteral("three"), QStringLiteral("a.jp/three.htm"), QStringLiteral("three.htm"), "<p>three</p>");
    // A file where the backup folder needs the subfolder cache2 makes the copy of two.htm fail.
    writeFile(QStringLiteral("backup/cache2"), "in the way");
    deleterUi.selected = {0, 1, 2};

    deleter().DeletePages(true, true);

    ASSERT_EQ(deleterUi.messages.size(), 1);
    const QString& message = deleterUi.messages[0];
    EXPECT_TRUE(message.contains(inView(QStringLiteral("cache2\\two.htm")))) << qPrintable(message);
    EXPECT_TRUE(message.contains(QString::fromLocal8Bit(strerror(ENOTDIR)))) << qPrintable(message);
    EXPECT_FALSE(exists(inView(QStringLiteral("one.htm"))));
    EXPECT_FALSE(exists(inView(QStringLiteral("one.gif"))));
    EXPECT_EQ(readBack(backup(QStringLiteral("one.htm"))), QByteArray("<img src=one.gif>"));
    EXPECT_TRUE(exists(inView(QStringLiteral("cache2\\two.htm"))));
    EXPECT_TRUE(exists(inView(QStringLiteral("three.htm")))); // after the failure: untouched
    // The row of the deleted page leaves the list and the catalogue; the others stay.
    EXPECT_EQ(listedFiles(), QStringList({QStringLiteral("two.htm"), QStringLiteral("three.htm")}));
    EXPECT_EQ(texts.catalogue.rowCount(), 2);
    EXPECT_EQ(texts.catalogue.rowCells(0).value(2), QStringLiteral("two.htm"));
    EXPECT_EQ(texts.scan.scanList.at(0).path, QStringLiteral("ﾞone.htﾞ"));
    EXPECT_EQ(texts.scan.scanList.at(1).path, QStringLiteral("cache2\\two.htm"));
    EXPECT_TRUE(texts.scan.imageList.isEmpty());
}

// The page is gone although the copy of its image fails. Its row has to leave the list all the
// same, while the image stays on disk and in imageList.
TEST_F(PageDeleterTest, FailingImageBackupKeepsTheImageButErasesTheRowOfTheDeletedPage) {
    addImage(QStringLiteral("cache3/logo.gif"));
    addRow(QStringLiteral("one"), QStringLiteral("a.jp/one.htm"), QStringLiteral("one.htm"),
           "<img src=cache3/logo.gif>");
    writeFile(QStringLiteral("backup/cache3"), "in the way");
    deleterUi.selected = {0};

    deleter().DeletePages(true, true);

    ASSERT_EQ(deleterUi.messages.size(), 1);
    EXPECT_FALSE(exists(inView(QStringLiteral("one.htm"))));
    EXPECT_TRUE(exists(inView(QStringLiteral("cache3\\logo.gif"))));
    EXPECT_EQ(texts.scan.imageList.size(), 1);
    EXPECT_TRUE(deleterUi.rows.isEmpty());
}

// A name on disk that holds "*" or "?" is deleted and backed up as exactly that file.
TEST_F(PageDeleterTest, NamesWithWildcardCharactersDeleteOnlyThemselves) {
    // Read as a pattern, the first name of each pair would match the second: a*.htm matches ab.htm
    // and a?.htm matches ac.htm. The neighbour must therefore stay in the view folder and out of
    // the backup folder.
    const QList<QPair<QString, QString>> cases{{QStringLiteral("a*.htm"), QStringLiteral("ab.htm")},
                                               {QStringLiteral("a?.htm"), QStringLiteral("ac.htm")}};
    for (const auto& [named, neighbour] : cases) {
        // The second pass starts from an empty list, catalogue and scan list, and from a new
        // deleter and scanner, so the row numbers begin at 0 again. The files of the first pass
        // stay, under other names.
        deleterUi.rows.clear();
        texts.catalogue = {};
        texts.catalogue.rowText = QString(sep::NUL);
        scan.scanList = {};
        m_deleter.reset();
        m_scanner.reset();
        addRow(QStringLiteral("star"), QString(), named, "<p>named</p>");
        addRow(QStringLiteral("plain"), QString(), neighbour, "<p>neighbour</p>");
        deleterUi.selected = {0};

        deleter().DeletePages(true, true);

        EXPECT_FALSE(exists(inView(named))) << qPrintable(named);
        EXPECT_EQ(readBack(inView(neighbour)), QByteArray("<p>neighbour</p>"));
        EXPECT_EQ(readBack(backup(named)), QByteArray("<p>named</p>"));
        EXPECT_FALSE(exists(backup(neighbour)));
        EXPECT_EQ(listedFiles(), QStringList{neighbour});
    }
}

// Four deletes against a backup folder that is not empty. Pages of subfolders keep the subfolder,
// a different file of the same name makes the new backup take a number, as diary～01.htm, and an
// identical one is taken for the backup already made.
TEST_F(PageDeleterTest, PagesOfOneNameKeepTheirOwnBackups) {
    addRow(QStringLiteral("d1"), QStringLiteral("a.jp/1/diary.htm"), QStringLiteral("diary.htm"), "<p>one</p>",
           sep::StatePage, QStringLiteral("cache1"));
    addRow(QStringLiteral("d4"), QStringLiteral("a.jp/4/diary.htm"), QStringLiteral("diary.htm"), "<p>four</p>",
           sep::StatePage, QStringLiteral("cache4"));
    addRow(QStringLiteral("top"), QStringLiteral("a.jp/diary.htm"), QStringLiteral("diary.htm"), "<p>top</p>");
    addRow(QStringLiteral("same"), QStringLiteral("a.jp/same.htm"), QStringLiteral("same.htm"), "<p>same</p>");
    // Backups of earlier deletes: a different diary.htm stays, an identical same.htm is the copy.
    writeFile(QStringLiteral("backup/diary.htm"), "<p>earlier</p>");
    writeFile(QStringLiteral("backup/same.htm"), "<p>same</p>");
    deleterUi.selected = {0, 1, 2, 3};

    deleter().DeletePages(true, true);

    EXPECT_TRUE(deleterUi.messages.isEmpty());
    EXPECT_TRUE(deleterUi.rows.isEmpty());
    const QList<QPair<QString, QByteArray>> backups{{QStringLiteral("cache1\\diary.htm"), "<p>one</p>"},
                                                    {QStringLiteral("cache4\\diary.htm"), "<p>four</p>"},
                                                    {QStringLiteral("diary.htm"), "<p>earlier</p>"},
                                                    {QStringLiteral("diary～01.htm"), "<p>top</p>"},
                                                    {QStringLiteral("same.htm"), "<p>same</p>"}};
    for (const auto& [name, bytes] : backups)
        EXPECT_EQ(readBack(backup(name)), bytes) << qPrintable(name);
    EXPECT_FALSE(exists(backup(QStringLiteral("same～01.htm"))));
}

// Only a local copy the display recorded goes without a backup.
TEST_F(PageDeleterTest, OnlyRecordedLocalCopiesSkipTheBackup) {
    // The name begins like a local copy but is not in localCopies, so the page must be backed up;
    // going by the name would lose it.
    addRow(QStringLiteral("mine"), QStringLiteral("a.jp/local_notes.htm"), QStringLiteral("local_notes.htm"),
           "<p>notes</p>");
    addRow(QStringLiteral("copy"), QStringLiteral("a.jp/page.htm"), QStringLiteral("Local_page.htm"), "<p>copy</p>");
    deleterUi.localCopies = {QStringLiteral("Local_page.htm")};
    deleterUi.selected = {0, 1};

    deleter().DeletePages(true, true);

    EXPECT_FALSE(exists(inView(QStringLiteral("local_notes.htm"))));
    EXPECT_FALSE(exists(inView(QStringLiteral("Local_page.htm"))));
    EXPECT_EQ(readBack(backup(QStringLiteral("local_notes.htm"))), QByteArray("<p>notes</p>"));
    EXPECT_FALSE(exists(backup(QStringLiteral("Local_page.htm"))));
    EXPECT_TRUE(deleterUi.rows.isEmpty());
}

// The view folder can be read but not changed, so no file in it can be removed. The delete must
// leave everything in place, without a stray backup, and report it once with the name of the first
// page.
TEST_F(PageDeleterTest, ReadOnlyViewFolderDeletesNothingAndSaysSo) {
    addImage(QStringLiteral("pic.gif"));
    addRow(QStringLiteral("p"), QStringLiteral("a.jp/p.htm"), QStringLiteral("p.htm"), "<img src=pic.gif>");
    addRow(QStringLiteral("q"), QStringLiteral("a.jp/q.htm"), QStringLiteral("q.htm"), "<p>q</p>");
    const QString viewHost = m_dir.path() + QStringLiteral("/view");
    QFile::setPermissions(viewHost, QFile::ReadOwner | QFile::ExeOwner);
    platform::clearPathCache();
    deleterUi.selected = {0, 1};

    deleter().DeletePages(true, true);

    // Given back before the first check: an ASSERT that fails leaves the test there, and the
    // temporary folder could not be emptied without write permission.
    QFile::setPermissions(viewHost, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_EQ(deleterUi.messages.size(), 1);
    EXPECT_EQ(deleterUi.messages[0], QStringLiteral("選択されたファイルは、一つも削除できませんでした。\n『 ") +
                                         inView(QStringLiteral("p.htm")) + QStringLiteral(" 』\nフォルダー「") +
                                         folders.viewFolder + QStringLiteral("」は読み取り専用です。"));
    for (const QString& name : {QStringLiteral("p.htm"), QStringLiteral("q.htm"), QStringLiteral("pic.gif")}) {
        EXPECT_TRUE(exists(inView(name))) << qPrintable(name);
        EXPECT_FALSE(exists(backup(name))) << qPrintable(name);
    }
    EXPECT_EQ(listedFiles(), QStringList({QStringLiteral("p.htm"), QStringLiteral("q.htm")}));
    EXPECT_EQ(texts.scan.imageList.size(), 1);
    EXPECT_GE(deleterUi.beeps, 2);
}

// Without a backup folder, pages and images go to the desktop Trash of the user.
class PageDeleterTrashTest : public PageDeleterTest {
protected:
    // HOME and XDG_DATA_HOME point into the temporary folder, so the Trash used is the test's own.
    // Both old values are read before they are overwritten, and the cleared backup folder is what
    // sends files to the Trash.
    void SetUp() override {
        PageDeleterTest::SetUp();
        m_home = m_dir.path() + QStringLiteral("/home");
        QDir().mkpath(m_home);
        m_oldHome = qgetenv("HOME");
        m_oldData = qgetenv("XDG_DATA_HOME");
        qputenv("HOME", m_home.toLocal8Bit());
        qputenv("XDG_DATA_HOME", (m_home + QStringLiteral("/.local/share")).toLocal8Bit());
        folders.backupFolder.clear();
    }
    void TearDown() override {
        for (const auto& [name, value] : {std::pair{"HOME", m_oldHome}, std::pair{"XDG_DATA_HOME", m_oldData}}) {
            // qgetenv gives an empty value for a variable that is not set, so empty means remove
            // it rather than set it to nothing.
            if (value.isEmpty())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }
    // What the Trash holds lies directly in files: cache1/pic.gif ends up there as pic.gif,
    // without its folder.
    QString trashed(const QString& name) const { return m_home + QStringLiteral("/.local/share/Trash/files/") + name; }

    QString m_home;
    QByteArray m_oldHome;
    QByteArray m_oldData;
};

// With the first question on and no answer queued, the fake says yes. The text must tell the user
// that the files go to the Trash, and the .trashinfo record is what lets a desktop put the page
// back.
TEST_F(PageDeleterTrashTest, PagesAndImagesGoToTheTrashAndTheQuestionSaysSo) {
    addImage(QStringLiteral("cache1/pic.gif"), "GIF89a-pic");
    addRow(QStringLiteral("p"), QStringLiteral("a.jp/p.htm"), QStringLiteral("p.htm"), "<img src=cache1/pic.gif>");
    deleterUi.selected = {0};
    deleter().setQueryDelete(true);

    deleter().DeletePages(true, true);

    ASSERT_EQ(deleterUi.questions.size(), 1);
    EXPECT_EQ(
        deleterUi.questions[0].first,
        QStringLiteral("選択されたホームページと、そこで表示される画像ファイルを削除していいですか？\n\n"
                       "※ バックアップ用フォルダーが設定されていないので、削除するファイルは「ごみ箱」に移します。"));
    EXPECT_FALSE(exists(inView(QStringLiteral("p.htm"))));
    EXPECT_FALSE(exists(inView(QStringLiteral("cache1\\pic.gif"))));
    QFile page(trashed(QStringLiteral("p.htm")));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_EQ(page.readAll(), QByteArray("<img src=cache1/pic.gif>"));
    EXPECT_TRUE(QFile::exists(trashed(QStringLiteral("pic.gif"))));
    EXPECT_TRUE(QFile::exists(m_home + QStringLiteral("/.local/share/Trash/info/p.htm.trashinfo")));
    EXPECT_TRUE(deleterUi.rows.isEmpty());
    EXPECT_TRUE(texts.scan.imageList.isEmpty());
}

TEST_F(PageDeleterTrashTest, AFileTheTrashRefusesIsDeletedForGoodOnlyWhenTheUserSaysSo) {
    addRow(QStringLiteral("p"), QStringLiteral("a.jp/p.htm"), QStringLiteral("p.htm"), "<p>p</p>");
    addRow(QStringLiteral("q"), QStringLiteral("a.jp/q.htm"), QStringLiteral("q.htm"), "<p>q</p>");
    // A file where the Trash folder must be: the Trash can take nothing.
    writeFile(QStringLiteral("home/.local/share/Trash"), "not a folder");
    deleterUi.selected = {0, 1};
    // No for p.htm, yes for q.htm. The question comes for each of the two refused files, even with
    // the first question off, so one page stays with its row and the other is deleted for good.
    deleterUi.yesNo = {false, true};

    deleter().DeletePages(true, true);

    ASSERT_EQ(deleterUi.questions.size(), 2);
    EXPECT_TRUE(deleterUi.questions[0].first.startsWith(QStringLiteral("『 ") + inView(QStringLiteral("p.htm")) +
                                                        QStringLiteral(" 』 は「ごみ箱」に移せませんでした。")));
    EXPECT_TRUE(
        deleterUi.questions[0].first.endsWith(QStringLiteral("元に戻せなくなりますが、完全に削除していいですか？")));
    EXPECT_TRUE(deleterUi.questions[0].second); // No is the default
    EXPECT_TRUE(exists(inView(QStringLiteral("p.htm"))));
    EXPECT_FALSE(exists(inView(QStringLiteral("q.htm"))));
    EXPECT_EQ(listedFiles(), QStringList{QStringLiteral("p.htm")});
}

TEST_F(PageDeleterTest, EachBackupAndItsFolderAreOnDiskBeforeTheOriginalGoes) {
    // Every folder sync is recorded with the originals still in the view folder at that moment:
    // a backup's folder must be synced while its original exists, and each original must be
    // gone only after such a sync.
    addImage(QStringLiteral("cache1/pic.gif"), "GIF89a-pic");
    addRow(QStringLiteral("p"), QStringLiteral("a.jp/p.htm"), QStringLiteral("p.htm"), "<img src=cache1/pic.gif>");
    addRow(QStringLiteral("q"), QStringLiteral("a.jp/q.htm"), QStringLiteral("q.htm"), "<p>q</p>");
    deleterUi.selected = {0, 1};
    const QString view = platform::hostPath(folders.viewFolder);
    const QString backupHost = platform::hostPath(folders.backupFolder);
    const QStringList originals = {QStringLiteral("p.htm"), QStringLiteral("q.htm"), QStringLiteral("cache1/pic.gif")};
    QList<std::pair<QString, QStringList>> syncs;
    // The observer runs in the middle of the delete and holds references to the locals above, so
    // it is removed right after the call.
    platform::setFolderSyncObserver([&](const QByteArray& folder) {
        QStringList present;
        for (const QString& name : originals) {
            if (QFile::exists(view + u'/' + name))
                present.append(name);
        }
        syncs.append({QFile::decodeName(folder), present});
    });
    deleter().DeletePages(true, true);
    platform::setFolderSyncObserver({});

    // Checked first, since an original that stayed would satisfy the search below without having
    // been deleted.
    for (const QString& name : originals)
        ASSERT_FALSE(QFile::exists(view + u'/' + name)) << qPrintable(name);
    for (const QString& name : originals) {
        const QString backupFolder = QFileInfo(backupHost + u'/' + name).path();
        const bool syncedFirst = std::any_of(syncs.begin(), syncs.end(), [&](const auto& s) {
            return s.first == backupFolder && s.second.contains(name);
        });
        EXPECT_TRUE(syncedFirst) << qPrintable(name) << ": its backup folder was not synced before it went";
    }
}

// DeletePages() notes in the program folder which files it is about to remove, before the first
// one goes. If the program dies halfway, EraseRowsOfGoneFiles() can take such a list and clear the
// rows whose files are gone.
TEST_F(PageDeleterTest, ADeleteNotesItsRowsOnDiskBeforeTheFirstFileGoes) {
    addRow(QStringLiteral("p"), QStringLiteral("a.jp/p.htm"), QStringLiteral("p.htm"), "<p>p</p>");
    addRow(QStringLiteral("k"), QStringLiteral("a.jp/k.htm"), QStringLiteral("k.htm"), "<p>k</p>");
    addRow(QStringLiteral("q"), QStringLiteral("a.jp/q.htm"), QStringLiteral("q.htm"), "<p>q</p>", sep::StatePage,
           QStringLiteral("sub"));
    deleterUi.selected = {0, 2};
    QDir(m_dir.path()).mkpath(QStringLiteral("prog"));
    folders.programFolder = platform::windowsPath(m_dir.path() + QStringLiteral("/prog"));
    std::optional<catalogue::DeleteJournal::Noted> atFirstSync;
    platform::setFolderSyncObserver([&](const QByteArray&) {
        // Taken once, at a folder sync that finds p.htm still in place; later syncs must not
        // overwrite it with a later state of the note.
        if (!atFirstSync && exists(inView(QStringLiteral("p.htm"))))
            atFirstSync = catalogue::DeleteJournal::read(folders.programFolder);
    });
    deleter().DeletePages(true, true);
    platform::setFolderSyncObserver({});
    ASSERT_TRUE(atFirstSync.has_value()) << "no note on disk while the first file was still there";
    EXPECT_EQ(atFirstSync->viewFolder, folders.viewFolder);
    // k.htm was not selected and is not noted. A file directly in the view folder is noted without
    // the leading backslash of the scan list, one in a subfolder with its folder.
    EXPECT_EQ(atFirstSync->files, QStringList({QStringLiteral("p.htm"), QStringLiteral("sub\\q.htm")}));
    EXPECT_FALSE(exists(inView(QStringLiteral("p.htm"))));
}

TEST_F(PageDeleterTest, AtStartOnlyNotedRowsWhoseFilesAreGoneLeaveTheList) {
    // As a kill during a delete leaves it: p's file is in the backup folder already, k's is
    // still there, and x's file is missing but no delete noted it.
    addRow(QStringLiteral("p"), QStringLiteral("a.jp/p.htm"), QStringLiteral("p.htm"));
    addRow(QStringLiteral("k"), QStringLiteral("a.jp/k.htm"), QStringLiteral("k.htm"), "<p>k</p>");
    addRow(QStringLiteral("x"), QStringLiteral("a.jp/x.htm"), QStringLiteral("x.htm"));
    addRow(QStringLiteral("q"), QStringLiteral("a.jp/q.htm"), QStringLiteral("q.htm"), {}, sep::StatePage,
           QStringLiteral("sub"));
    texts.titleCache.append(QStringLiteral("\\p.htm"), QStringLiteral("p"));

    // P.HTM finds p.htm, so letter case does not count, and sub\q.htm goes too: that makes 2.
    // k.htm is noted but exists, and x.htm is missing but not noted, so both rows stay.
    EXPECT_EQ(deleter().EraseRowsOfGoneFiles(
                  {QStringLiteral("P.HTM"), QStringLiteral("k.htm"), QStringLiteral("sub\\q.htm")}),
              2);

    EXPECT_EQ(listedFiles(), QStringList({QStringLiteral("k.htm"), QStringLiteral("x.htm")}));
    EXPECT_EQ(texts.catalogue.rowCount(), 2);
    EXPECT_TRUE(texts.catalogue.changed);
    EXPECT_TRUE(texts.scan.changed);
    EXPECT_EQ(texts.scan.scanList.at(0).path, QStringLiteral("ﾞp.htﾞ"));
    EXPECT_FALSE(texts.titleCache.contains(QStringLiteral("\\p.htm")));
    EXPECT_TRUE(deleterUi.lines.contains(
        QStringLiteral("前回中断された削除で既に無いファイルの行を、一覧から外しました: 2 行")));
    EXPECT_TRUE(exists(inView(QStringLiteral("k.htm"))));
}

// An image list name has one digit between the fixed part and .htm or .html; none or two do not
// count. A numbered version ends in the wide ～ and two digits: page～01 gives page, while _01 and
// ～0a give an empty string.
TEST(PageDeleterNames, ImageListNamesAndNumberedVersions) {
    EXPECT_TRUE(PageDeleter::isImageListName(QStringLiteral("画像リスト3.htm")));
    EXPECT_TRUE(PageDeleter::isImageListName(QStringLiteral("画像一覧0.html")));
    EXPECT_FALSE(PageDeleter::isImageListName(QStringLiteral("画像リスト.htm")));
    EXPECT_FALSE(PageDeleter::isImageListName(QStringLiteral("画像リスト12.htm")));
    EXPECT_EQ(PageDeleter::unnumberedPath(QStringLiteral("C:\\v\\page～01.htm")), QStringLiteral("C:\\v\\page.htm"));
    EXPECT_EQ(PageDeleter::unnumberedPath(QStringLiteral("C:\\v\\page_01.htm")), QString());
    EXPECT_EQ(PageDeleter::unnumberedPath(QStringLiteral("C:\\v\\page～0a.htm")), QString());
}

} // namespace

namespace {

// eraseGridRows() has to move colour, indent and mark along with the text. The marks drop rows 0,
// 2 and 3, so old row 1 becomes row 0 and brings its colour 2, indent 10 and mark 11.
TEST(DeleteConnectorRows, ErasedRowsLeaveTheRowStoreWithTheirArrays) {
    grid::GridRec g;
    grid::GridClear(g);
    g.ColCount = 3;
    const QStringList names{QStringLiteral("a"), QStringLiteral("bb"), QStringLiteral("ccc"), QStringLiteral("d")};
    for (int i = 0; i < names.size(); ++i) {
        grid::GridAddRow(
            g, names[i] + QChar(2) + QStringLiteral("x.jp/") + names[i] + QChar(2) + names[i] + QStringLiteral(".htm"),
            quint8(i + 1));
        g.Indent[size_t(i)] = qint16(10 * i);
    }
    g.Marks = QString(g.capacity(), QChar(0));
    for (int i = 0; i < names.size(); ++i)
        g.Marks[i] = QChar(10 + i);
    g.CurRow = 3;
    g.TopRow = 3;

    app::DeleteConnector::eraseGridRows(g, QStringLiteral("1 11"));

    ASSERT_EQ(g.RowCount, 1);
    EXPECT_EQ(grid::GridCell(g, 0, 0), QStringLiteral("bb"));
    EXPECT_EQ(grid::GridCell(g, 2, 0), QStringLiteral("bb.htm"));
    EXPECT_EQ(g.RowColor[0], 2);
    EXPECT_EQ(g.Indent[0], 10);
    EXPECT_EQ(g.markOf(0), 11);
    // The place that became free is blanked, so a row added later does not inherit the old mark.
    EXPECT_EQ(g.markOf(1), 0);
    EXPECT_EQ(g.CurRow, 0);
    EXPECT_EQ(g.TopRow, 0);
    // The row store stays usable: a row appended afterwards is found as the second row.
    grid::GridAddRow(g, QStringLiteral("e") + QChar(2) + QChar(2), 0);
    EXPECT_EQ(grid::GridCell(g, 0, 1), QStringLiteral("e"));
}

} // namespace

namespace {

// A title is part of the shortcut's name; one holding a pattern character or a separator must
// not match or reach other files.
TEST_F(PageDeleterTest, TitleWithPatternOrPathCharactersDeletesNoOtherShortcut) {
    // As a pattern the title * would find a.URL, and together with the host in parentheses the
    // second shortcut as well.
    addRow(QStringLiteral("*"), QStringLiteral("x.jp/"), QString());
    // Here ?.URL would match a.URL, and the * as address would match whatever host stands in the
    // parentheses.
    addRow(QStringLiteral("?"), QStringLiteral("*"), QString());
    // Separators would reach a shortcut below the history folder or beside it.
    addRow(QStringLiteral("sub\\p"), QStringLiteral("y.jp/"), QString());
    // Taken as a path this leads out of the history folder to q.URL beside it; the title sub\p
    // leads to the shortcut one level below.
    addRow(QStringLiteral("../q"), QStringLiteral("z.jp/"), QString());
    writeFile(QStringLiteral("hist/a.URL"), "[InternetShortcut]");
    writeFile(QStringLiteral("hist/b (x.jp).URL"), "[InternetShortcut]");
    writeFile(QStringLiteral("hist/sub/p.URL"), "[InternetShortcut]");
    writeFile(QStringLiteral("q.URL"), "[InternetShortcut]");
    deleterUi.selected = {0, 1, 2, 3};

    deleter().DeletePages(true, true);

    EXPECT_TRUE(deleterUi.rows.isEmpty());
    EXPECT_TRUE(exists(hist(QStringLiteral("a.URL"))));
    EXPECT_TRUE(exists(hist(QStringLiteral("b (x.jp).URL"))));
    EXPECT_TRUE(exists(hist(QStringLiteral("sub\\p.URL"))));
    EXPECT_TRUE(QFile::exists(m_dir.path() + QStringLiteral("/q.URL")));
}

} // namespace

// Both pages use shared.gif, the second with a capital S, so the comparison of image names has to
// ignore case. own.gif belongs to the deleted page alone and goes; the kept image is reported and
// stays in imageList.
TEST_F(PageDeleterTest, AFileOfASubfolderThatAnotherPageUsesIsKept) {
    addImage(QStringLiteral("a_files/shared.gif"), "GIF89a-shared");
    addImage(QStringLiteral("a_files/own.gif"), "GIF89a-own");
    addRow(QStringLiteral("a"), QStringLiteral("a.jp/a.htm"), QStringLiteral("a.htm"),
           "<img src=\"a_files/shared.gif\"><img src=\"a_files/own.gif\">");
    addRow(QStringLiteral("b"), QStringLiteral("a.jp/b.htm"), QStringLiteral("b.htm"),
           "<img src=\"a_files/Shared.gif\">");
    deleterUi.selected = {0};

    deleter().DeletePages(true, true);

    EXPECT_FALSE(exists(inView(QStringLiteral("a.htm"))));
    EXPECT_FALSE(exists(inView(QStringLiteral("a_files\\own.gif"))));
    EXPECT_TRUE(exists(inView(QStringLiteral("a_files\\shared.gif"))));
    EXPECT_TRUE(
        deleterUi.lines.contains(QStringLiteral("　　… 他のページも参照しているため残しました: a_files\\shared.gif")))
        << deleterUi.lines.join(u'\n').toStdString();
    EXPECT_EQ(texts.scan.imageList.paths(), QStringList({QStringLiteral("a_files\\shared.gif")}));
}

TEST_F(PageDeleterTest, PagesOfSubfoldersKeepTheirSubfolderInTheBackup) {
    // Two saved pages of one name in their own folders: both backups survive.
    for (const char* folder : {"one", "two"}) {
        const QString file = QStringLiteral("source.html");
        const int row = int(deleterUi.rows.size());
        addRow(QString::fromLatin1(folder), QString(), file);
        // addRow() has entered the file as \source.html. The list is copied with the path of this
        // row changed to its folder, as one\source.html for row 0, while the records of earlier
        // rows are taken over as they are.
        scan.scanList = [&] {
            catalogue::ScanList moved;
            for (const catalogue::ScanRecord& r : scan.scanList.records())
                moved.append(r.serial == row ? QString::fromLatin1(folder) + u'\\' + file : r.path, r.serial);
            return moved;
        }();
        writeFile(QString::fromLatin1(folder).prepend(QStringLiteral("view/")) + u'/' + file,
                  QByteArray("<p>") + folder + "</p>");
    }
    deleterUi.selected = {0, 1};

    deleter().DeletePages(true, true);

    EXPECT_FALSE(exists(inView(QStringLiteral("one\\source.html"))));
    EXPECT_FALSE(exists(inView(QStringLiteral("two\\source.html"))));
    EXPECT_EQ(readBack(backup(QStringLiteral("one\\source.html"))), QByteArray("<p>one</p>"));
    EXPECT_EQ(readBack(backup(QStringLiteral("two\\source.html"))), QByteArray("<p>two</p>"));
}

// The page names its image as logo.gif, but on disk the file is logo[1].gif. The way from one to
// the other goes through cacheIndex: the page's address host/index.htm makes the image
// host/logo.gif, and the index gives its path.
TEST_F(PageDeleterTest, APageOfTheIe5CacheGoesWithTheImageItsIndexNames) {
    folders.cacheView = true;
    writeFile(QStringLiteral("view/Content.IE5/8XK2JQ1A/logo[1].gif"), "GIF89a-logo");
    scan.imageList.append(QStringLiteral("Content.IE5\\8XK2JQ1A\\logo[1].gif"));
    // The index holds its paths in lower case while the disk and imageList have Content.IE5, so
    // the match must not depend on case.
    scan.cacheIndex.append(QStringLiteral("host/logo.gif"), QStringLiteral("content.ie5\\8xk2jq1a\\logo[1].gif"));
    scan.cacheIndex.append(QStringLiteral("host/index.htm"), QStringLiteral("content.ie5\\8xk2jq1a\\index[1].htm"));
    scan.cacheIndex.setBuilt(true);
    const QString page = QStringLiteral("Content.IE5\\8XK2JQ1A\\index[1].htm");
    writeFile(QStringLiteral("view/Content.IE5/8XK2JQ1A/index[1].htm"), "<img src=\"logo.gif\">");
    deleterUi.rows.append({QStringLiteral("Top"), QStringLiteral("host/index.htm"), QStringLiteral("index[1].htm")});
    catalogue::Catalogue& c = texts.catalogue;
    // The same steps as in addRow(), for a page two folders down: text before the closing NUL, one
    // entry in each parallel field, and serial 0 shared by catalogue and scan record.
    c.rowText.insert(c.rowText.size() - 1, sep::C8 + QStringLiteral("Top") + sep::C2 +
                                               QStringLiteral("host/index.htm") + sep::C2 +
                                               QStringLiteral("index[1].htm"));
    c.states += sep::StatePage;
    c.levels += QChar(1);
    c.fileDates.append(0);
    c.order.append(0);
    c.fileSerials.append(0);
    scan.scanList.append(page, 0);
    deleterUi.selected = {0};

    deleter().DeletePages(true, true);

    EXPECT_FALSE(exists(inView(page)));
    EXPECT_FALSE(exists(inView(QStringLiteral("Content.IE5\\8XK2JQ1A\\logo[1].gif"))));
    // The page and its image keep their two subfolder levels in the backup folder, made as needed.
    EXPECT_EQ(readBack(backup(page)), QByteArray("<img src=\"logo.gif\">"));
    EXPECT_EQ(readBack(backup(QStringLiteral("Content.IE5\\8XK2JQ1A\\logo[1].gif"))), QByteArray("GIF89a-logo"));
    EXPECT_TRUE(deleterUi.messages.isEmpty()) << deleterUi.messages.join(u'\n').toStdString();
    EXPECT_TRUE(deleterUi.rows.isEmpty());
}

namespace {

// Erasing a part of the list: the rows left, the catalogue and every text it touches. The list
// shows the catalogue in another order than its own, two rows share an address (with a record
// met in the history after one added by hand) and one row has no file. The file of "Beta" was
// listed by the folder walk, so its title record becomes DEL though the disk has lost it.
struct EraseCase {
    // Becomes the last part of the test's name, for which GoogleTest accepts letters, digits and
    // underscores.
    const char* name;
    // Positions count list rows, not catalogue entries: with the order 3, 0, 4, 2, 1 a 1 in places
    // 2 and 3 means entries 4 and 2.
    const char* marks; // one character per list row
    QStringList listed;
    // After the erase, in new entry numbers: if entries 2 and 4 go, entry 3 becomes 2, so the
    // remaining 3, 0, 1 turns into 2, 0, 1.
    QList<qint32> order;
    // Erasing a row removes the first record of its address if that was added by hand and turns it
    // to DEL if it was met in the history. Two erased rows of one address thus use up the record
    // of D and then turn that of D2 to DEL.
    QStringList urls;   // title|address, DEL shown as "DEL"
    QStringList titles; // path=title
    // Struck-out records stay in the list with ﾞ in place of their first and last characters.
    // There are four entries for five rows, as Gamma has no file.
    QStringList scanPaths;
    // The first erased position, or the last row left when that is beyond the end: erasing row 4
    // of rows 0 to 4 gives 3.
    int cursor;
};

class PageDeleterEraseTest : public PageDeleterTest, public ::testing::WithParamInterface<EraseCase> {};

QString shown(const QString& text) {
    return text == QString(sep::DEL) ? QStringLiteral("DEL") : text;
}

TEST_P(PageDeleterEraseTest, ErasingRowsKeepsTheRestAndUpdatesEveryText) {
    const EraseCase& c = GetParam();
    // Catalogue entries 0 to 4; the list shows them as 3, 0, 4, 2, 1.
    addRow(QStringLiteral("Alpha"), QStringLiteral("a.jp/1.htm"), QStringLiteral("1.htm"), "<p>1</p>");
    addRow(QStringLiteral("Beta"), QStringLiteral("a.jp/2.htm"), QStringLiteral("2.htm"));
    addRow(QStringLiteral("  Gamma"), QStringLiteral("b.jp/"), QString());
    addRow(QStringLiteral("D"), QStringLiteral("c.jp/d.htm"), QStringLiteral("d.htm"), "<p>d</p>", sep::StatePage,
           QStringLiteral("cache2"));
    addRow(QStringLiteral("D2"), QStringLiteral("c.jp/d.htm"), QStringLiteral("d～01.htm"), "<p>d2</p>", sep::StatePage,
           QStringLiteral("cache2"));
    const QList<qint32> shownOrder{3, 0, 4, 2, 1};
    const QList<ListRow> entries = deleterUi.rows;
    deleterUi.rows.clear();
    for (const qint32 e : shownOrder)
        deleterUi.rows.append(entries.at(e));
    texts.catalogue.order = shownOrder;
    // The mark 1 stands for an address met in the history, 0 for one added by hand. Other belongs
    // to no row and must come through each case unchanged.
    for (const auto& [title, address, mark] :
         {std::tuple("Alpha", "a.jp/1.htm", u'1'), std::tuple("Beta", "a.jp/2.htm", u'0'),
          std::tuple("Gamma", "b.jp/", u'0'), std::tuple("D", "c.jp/d.htm", u'0'), std::tuple("D2", "c.jp/d.htm", u'1'),
          std::tuple("Other", "z.jp/", u'0')})
        texts.urlList.append(QString::fromUtf8(title), QString::fromUtf8(address), mark);
    for (const auto& [path, title] :
         {std::pair("\\1.htm", "Alpha"), std::pair("\\2.htm", "Beta"), std::pair("\\gamma.htm", "Gamma"),
          std::pair("cache2\\d.htm", "D"), std::pair("cache2\\d～01.htm", "D2"), std::pair("\\other.htm", "Other")})
        texts.titleCache.append(QString::fromUtf8(path), QString::fromUtf8(title));

    // With true the scan records of the erased rows are struck out, as after a delete;
    // EraseFromList() leaves them as they are.
    deleter().EraseRows(QString::fromUtf8(c.marks), true);

    EXPECT_EQ(listedFiles(), c.listed);
    // Compared as vectors: Qt's list comparison hands memcmp a null pointer for an empty list
    // that never held room, which the undefined-behaviour checks stop on.
    EXPECT_EQ(std::vector<qint32>(texts.catalogue.order.cbegin(), texts.catalogue.order.cend()),
              std::vector<qint32>(c.order.cbegin(), c.order.cend()));
    // Every list row shows the catalogue entry its order value names.
    ASSERT_EQ(texts.catalogue.rowCount(), c.listed.size());
    // Catches an order that has the right length but points at the wrong entries after the
    // renumbering.
    for (int r = 0; r < int(deleterUi.rows.size()); ++r)
        EXPECT_EQ(texts.catalogue.rowCells(texts.catalogue.order.at(r)).value(1), deleterUi.rows.at(r).address) << r;
    QStringList urls;
    for (const catalogue::UrlRecord& r : texts.urlList.records())
        urls.append(shown(r.title) + u'|' + r.address);
    EXPECT_EQ(urls, c.urls);
    QStringList titles;
    for (const auto& [path, title] : texts.titleCache.records())
        titles.append(path + u'=' + shown(title));
    EXPECT_EQ(titles, c.titles);
    QStringList scanPaths;
    for (int i = 0; i < texts.scan.scanList.size(); ++i)
        scanPaths.append(texts.scan.scanList.at(i).path);
    EXPECT_EQ(scanPaths, c.scanPaths);
    EXPECT_EQ(deleterUi.cursor, c.cursor);
}

// The cases erase a middle part, everything, the first row, the last row, and the two rows of one
// address. In the case named first, D goes and takes the record added by hand with it, while D2
// keeps the same address in both the list and the address records.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageDeleterEraseTest,
    ::testing::Values(
        EraseCase{"some",
                  "  11 ",
                  {"d.htm", "1.htm", "2.htm"},
                  {2, 0, 1},
                  {"Alpha|a.jp/1.htm", "Beta|a.jp/2.htm", "D2|c.jp/d.htm", "Other|z.jp/"},
                  {"\\1.htm=Alpha", "\\2.htm=Beta", "cache2\\d.htm=D", "cache2\\d～01.htm=DEL", "\\other.htm=Other"},
                  {"\\1.htm", "\\2.htm", "cache2\\d.htm", "ﾞache2\\d～01.htﾞ"},
                  2},
        EraseCase{"all",
                  "11111",
                  {},
                  {},
                  {"DEL|a.jp/1.htm", "DEL|c.jp/d.htm", "Other|z.jp/"},
                  {"\\1.htm=DEL", "\\2.htm=DEL", "cache2\\d.htm=DEL", "cache2\\d～01.htm=DEL", "\\other.htm=Other"},
                  {"ﾞ1.htﾞ", "ﾞ2.htﾞ", "ﾞache2\\d.htﾞ", "ﾞache2\\d～01.htﾞ"},
                  0},
        EraseCase{"first",
                  "1    ",
                  {"1.htm", "d～01.htm", "b.jp/", "2.htm"},
                  {0, 3, 2, 1},
                  {"Alpha|a.jp/1.htm", "Beta|a.jp/2.htm", "Gamma|b.jp/", "D2|c.jp/d.htm", "Other|z.jp/"},
                  {"\\1.htm=Alpha", "\\2.htm=Beta", "\\gamma.htm=Gamma", "cache2\\d.htm=DEL", "cache2\\d～01.htm=D2",
                   "\\other.htm=Other"},
                  {"\\1.htm", "\\2.htm", "ﾞache2\\d.htﾞ", "cache2\\d～01.htm"},
                  0},
        EraseCase{"last",
                  "    1",
                  {"d.htm", "1.htm", "d～01.htm", "b.jp/"},
                  {2, 0, 3, 1},
                  {"Alpha|a.jp/1.htm", "Gamma|b.jp/", "D|c.jp/d.htm", "D2|c.jp/d.htm", "Other|z.jp/"},
                  {"\\1.htm=Alpha", "\\2.htm=DEL", "\\gamma.htm=Gamma", "cache2\\d.htm=D", "cache2\\d～01.htm=D2",
                   "\\other.htm=Other"},
                  {"\\1.htm", "ﾞ2.htﾞ", "cache2\\d.htm", "cache2\\d～01.htm"},
                  3},
        EraseCase{"sameAddress",
                  "1 1  ",
                  {"1.htm", "b.jp/", "2.htm"},
                  {0, 2, 1},
                  {"Alpha|a.jp/1.htm", "Beta|a.jp/2.htm", "Gamma|b.jp/", "DEL|c.jp/d.htm", "Other|z.jp/"},
                  {"\\1.htm=Alpha", "\\2.htm=Beta", "\\gamma.htm=Gamma", "cache2\\d.htm=DEL", "cache2\\d～01.htm=DEL",
                   "\\other.htm=Other"},
                  {"\\1.htm", "\\2.htm", "ﾞache2\\d.htﾞ", "ﾞache2\\d～01.htﾞ"},
                  0}),
    [](const ::testing::TestParamInfo<EraseCase>& info) { return std::string(info.param.name); });

} // namespace

// The refusal covers the files, not the list: DeletePages() ends with a message, while
// EraseFromList() then takes out the same selected row and leaves its file on disk.
TEST_F(PageDeleterTest, ABrowserCacheViewRefusesToDeleteButErases) {
    // The rows of a Firefox or Chromium cache stand for the browser's own files.
    addRow(QStringLiteral("p"), QStringLiteral("a.jp/p.html"), QStringLiteral("p.html"), "<p>p</p>");
    addRow(QStringLiteral("q"), QStringLiteral("a.jp/q.html"), QStringLiteral("q.html"), "<p>q</p>");
    // An empty catalogue will do: that the pointer is set is what marks the view as a browser
    // cache.
    texts.browserCache = std::make_shared<const catalogue::BrowserCacheCatalogue>();
    deleterUi.selected = {0};
    deleter().DeletePages(true, true);
    EXPECT_EQ(deleterUi.messages, QStringList{catalogue::browserCacheDeleteRefusal()});
    EXPECT_TRUE(exists(inView(QStringLiteral("p.html"))));
    EXPECT_EQ(listedFiles(), (QStringList{"p.html", "q.html"}));

    // The cursor is on row 0 as well, so the rule that the cursor row goes along with a single
    // selected row adds no second one.
    deleter().EraseFromList();
    EXPECT_EQ(listedFiles(), QStringList{"q.html"});
    EXPECT_TRUE(exists(inView(QStringLiteral("p.html"))));
}
