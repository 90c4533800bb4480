// Showing pages in the browser on small folders in a temporary directory. The shell's open
// action is logged to a file (QUILB_SHELL_LOG), so no browser starts.

#include "browser/DisplayUi.h"
#include "browser/GeneratedPage.h"
#include "browser/PageDisplay.h"
#include "StopAfter.h"
#include "browser/ShowFiles.h"
#include "catalogue/AssemblyUi.h"
#include "catalogue/BrowserCachePageCopy.h"
#include "catalogue/BrowserCacheSource.h"
#include "catalogue/RefreshState.h"
#include "catalogue/CatalogueRows.h"
#include "catalogue/CatalogueTexts.h"
#include "catalogue/FolderState.h"
#include "catalogue/Separators.h"
#include "grid/GridPageList.h"
#include "grid/GridRec.h"
#include "grid/RowStore.h"
#include "platform/FileSystem.h"
#include "util/Paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

namespace browser {
namespace {

namespace sep = catalogue::sep;

// Takes the place of the user interface for the display. Console lines are kept as plain text
// without their colour, and beeps are counted, so a test can also check that nothing was said.
class RecordingUi : public DisplayUi {
public:
    int addConsoleLine(const QString& text, int, bool) override {
        lines.append(text);
        return int(lines.size()) - 1;
    }
    // Replaces a line already added, by the index addConsoleLine returned. An index outside the
    // list is ignored, so a line cleared in the meantime does no harm.
    void setConsoleLine(int index, const QString& text) override {
        if (index >= 0 && index < lines.size())
            lines[index] = text;
    }
    void message(const QString& text) override { messages.append(text); }
    void beep() override { ++beeps; }
    void clearConsole() override { lines.clear(); }
    void setConsoleSourceFolder(const QString& folder) override { sourceFolder = folder; }
    // Null unless a test sets work, and then the display runs without anything that could stop it.
    util::LongWork* longWork() override { return work; }

    util::LongWork* work = nullptr;
    QStringList lines;
    QStringList messages;
    int beeps = 0;
    QString sourceFolder;
};

// Builds a catalogue and a matching page list row by row, so a test decides exactly which files,
// levels and addresses the display sees. The files themselves are written separately, and a row
// may well name a file that does not exist.
class PageDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        for (const char* folder : {"view", "prog/TEMP", "hist"})
            QDir(m_dir.path()).mkpath(QString::fromLatin1(folder));
        folders.viewFolder = win("view");
        folders.programFolder = win("prog");
        folders.tempFolder = win("prog/TEMP");
        folders.historyFolder = win("hist");
        m_log = m_dir.path() + QStringLiteral("/shell.log");
        qputenv("QUILB_SHELL_LOG", m_log.toLocal8Bit());
        // The icon that list pages refer to. It lies in the program folder, and the tests check
        // that a display copies it next to the list page.
        writeFile("prog/HTMICO.GIF", "GIF89a-icon");
        grid::GridClear(g);
    }
    void TearDown() override { qunsetenv("QUILB_SHELL_LOG"); }

    QString win(const char* relative) const {
        return platform::windowsPath(m_dir.path() + u'/' + QString::fromUtf8(relative));
    }
    // Takes a host path relative to the temporary directory and makes the folders on the way. The
    // file is written with QFile, past the platform layer, so the path cache has to be cleared or
    // a lookup could still answer from before the file existed.
    void writeFile(const char* relative, const QByteArray& bytes) {
        const QString host = m_dir.path() + u'/' + QString::fromUtf8(relative);
        QDir().mkpath(QFileInfo(host).path());
        QFile f(host);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        platform::clearPathCache();
    }
    // A missing file reads as "<missing>", so a failed comparison shows the reason at once.
    QByteArray read(const QString& windowsPath) const { return platform::readFile(windowsPath).value_or("<missing>"); }
    // Clears the path cache first, because the answer has to reflect the disk after files were
    // made or removed, not an earlier lookup.
    bool exists(const QString& windowsPath) const {
        platform::clearPathCache();
        return platform::findEntry(windowsPath).has_value();
    }
    QString inView(const QString& name) const { return util::JoinPath(folders.viewFolder, name); }
    QString inTemp(const QString& name) const { return util::JoinPath(folders.tempFolder, name); }

    // One row of the catalogue and of the page list (in catalogue order). `relative` is the
    // file's path in the scan list ("cache1\\p.htm"); rows without a file name get no serial.
    void addRow(const QString& title, const QString& address, const QString& file, int level,
                const QString& relative = QString()) {
        const QString cells = title + sep::C2 + address + sep::C2 + file;
        // In the catalogue text each row is led by a C8 separator, while the grid row below takes
        // the same cells without it.
        texts.catalogue.rowText += sep::C8 + cells;
        texts.catalogue.levels += QChar(level);
        // The serial is the row's position in the scan list, taken before the append, so the first
        // file gets 0. Rows without a file get 99999, which lies outside the list.
        const qint32 serial = file.isEmpty() ? 99999 : qint32(texts.scan.scanList.size());
        // Entries of the scan list begin with a backslash: "cache1\\p.htm" is stored as
        // "\\cache1\\p.htm". Without a relative path the file is taken to lie directly in the view
        // folder.
        if (!file.isEmpty())
            texts.scan.scanList.append(u'\\' + (relative.isEmpty() ? file : relative), serial);
        texts.catalogue.fileSerials.append(serial);
        grid::GridAddRow(g, cells);
    }
    // Adds rows to the selection with the mark -1 and leaves rows selected earlier as they are.
    void select(std::initializer_list<int> rows) {
        for (int r : rows)
            g.Selected[r] = -1;
    }
    void clearSelection() {
        for (auto& s : g.Selected)
            s = 0;
    }
    // The paths and addresses handed to the shell, oldest first. No log file means that nothing
    // was opened.
    QStringList shellLog() const {
        QFile f(m_log);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    // Makes the display on first use, so a test or a derived fixture can still change folders and
    // texts before it exists. Later calls return the same object, which keeps the state between
    // two displays.
    PageDisplay& display() {
        if (!m_display)
            m_display = std::make_unique<PageDisplay>(folders, texts, ui);
        return *m_display;
    }

    QTemporaryDir m_dir;
    QString m_log;
    catalogue::FolderState folders;
    catalogue::CatalogueTexts texts;
    grid::GridRec g;
    grid::GridPageList rows{g, texts.catalogue};
    RecordingUi ui;
    // Declared last and so destroyed first, while the folders, texts and ui it was given still
    // exist.
    std::unique_ptr<PageDisplay> m_display;
};

TEST_F(PageDisplayTest, OnePageOpensDirectlyEvenWhenSelectedTwice) {
    writeFile("view/page.htm", "<title>a</title>");
    addRow(QStringLiteral("A"), QStringLiteral("host/page.htm"), QStringLiteral("page.htm"), 2);
    addRow(QStringLiteral("A again"), QStringLiteral("host/page.htm"), QStringLiteral("page.htm"), 3);
    // Two rows, but one file. The display has to count pages by file, otherwise it would write a
    // list page with the same link twice.
    select({0, 1});

    display().display(rows);

    EXPECT_EQ(shellLog(), QStringList{inView(QStringLiteral("page.htm"))});
    EXPECT_EQ(display().state().lastOpened, inView(QStringLiteral("page.htm")));
    EXPECT_FALSE(exists(inView(QStringLiteral("Lumtab01.HTM"))));
    EXPECT_EQ(ui.sourceFolder, folders.viewFolder);
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(PageDisplayTest, NoSelectionShowsTheCursorRow) {
    writeFile("view/b.htm", "<p>b</p>");
    addRow(QStringLiteral("A"), QStringLiteral("host/a.htm"), QStringLiteral("a.htm"), 2);
    addRow(QStringLiteral("B"), QStringLiteral("host/b.htm"), QStringLiteral("b.htm"), 2);
    // Nothing is selected, so the cursor alone decides. Row 1 is used because row 0 would also be
    // the answer of a display that ignored the cursor.
    g.CurRow = 1;

    display().display(rows);

    EXPECT_EQ(shellLog(), QStringList{inView(QStringLiteral("b.htm"))});
}

TEST_F(PageDisplayTest, AStoppedDisplayOpensNothing) {
    addRow(QStringLiteral("First"), QStringLiteral("host/a.htm"), QStringLiteral("a.htm"), 2);
    addRow(QStringLiteral("Second"), QStringLiteral("host/b.htm"), QStringLiteral("b.htm"), 2);
    select({0, 1});
    StopAfter work(1);
    // The ui only borrows this local object, so no display may run with it after the end of the
    // test.
    ui.work = &work;

    display().display(rows);

    EXPECT_TRUE(shellLog().isEmpty());
    EXPECT_TRUE(ui.messages.isEmpty());
    // The last console line tells how far the display got, here one page of two.
    EXPECT_EQ(ui.lines.last(), util::stoppedLine(QStringLiteral("表示"), 1, 2));
    // The work must be closed again even when the display ends early, so its depth is back at
    // zero.
    EXPECT_EQ(work.depth, 0);
}

TEST_F(PageDisplayTest, SeveralPagesOfOneLevelGoIntoAnEscapedListPage) {
    // The heading row is not selected, yet its title becomes the title of the list page, because
    // both selected pages stand below it.
    addRow(QStringLiteral("Site <&> \"x\""), QStringLiteral("host/"), QString(), 1);
    addRow(QStringLiteral("First <b>"), QStringLiteral("host/a.htm"), QStringLiteral("a.htm"), 2);
    addRow(QStringLiteral("Second & co"), QStringLiteral("host/b.htm"), QStringLiteral("b #1.htm"), 2);
    select({1, 2});

    display().display(rows);

    const QString listPage = inView(QStringLiteral("Lumtab01.HTM"));
    EXPECT_EQ(shellLog(), QStringList{listPage});
    EXPECT_EQ(display().state().lastListPage, listPage);
    // Two kinds of escaping meet here. Titles are escaped for HTML, while file names are
    // percent-encoded: "b #1.htm" becomes "b%20%231.htm", since a bare # would start a fragment
    // and the browser would look for a file named "b ".
    const QByteArray expected = QByteArray("\xEF\xBB\xBF") +
                                "<HTML>\r\n"
                                "<TITLE>Site &lt;&amp;&gt; &quot;x&quot;</TITLE>\r\n"
                                "<BODY BGCOLOR=\"#A0D0F0\">\r\n"
                                "<FONT COLOR=#409080>\r\n"
                                "</FONT><P>\r\n"
                                "<H3>\r\n"
                                "<IMG SRC=\"HTMICO.GIF\"><A HREF=\"a.htm\" ><B>First &lt;b&gt;</A></B><P>\r\n"
                                "<IMG SRC=\"HTMICO.GIF\"><A HREF=\"b%20%231.htm\" ><B>Second &amp; co</A></B><P>\r\n"
                                "</BODY></HTML>\r\n";
    EXPECT_EQ(read(listPage), expected);
    // The list page names the icon without a folder, so the icon has to lie beside it.
    EXPECT_EQ(read(inView(QStringLiteral("HTMICO.GIF"))), QByteArray("GIF89a-icon"));

    // The next display removes the old list page and numbers the new one on.
    display().display(rows);
    EXPECT_FALSE(exists(listPage));
    // The state lives on in the same display object, so the number goes from 01 to 02 although the
    // first page is gone.
    EXPECT_TRUE(exists(inView(QStringLiteral("Lumtab02.HTM"))));
}

// A read-only view folder cannot take the list page: it is written into the temporary folder,
// linking the pages by their full paths, and that page is the one opened.
TEST_F(PageDisplayTest, ListPageOfAReadOnlyViewFolderGoesIntoTheTemporaryFolder) {
    addRow(QStringLiteral("First"), QStringLiteral("host/a.htm"), QStringLiteral("a.htm"), 2);
    addRow(QStringLiteral("Second"), QStringLiteral("host/b.htm"), QStringLiteral("b.htm"), 2);
    writeFile("view/a.htm", "<p>a</p>");
    writeFile("view/b.htm", "<p>b</p>");
    select({0, 1});
    const QString viewHost = m_dir.path() + QStringLiteral("/view");
    // Only reading and entering stay allowed, so creating a file in the folder fails. The cache is
    // cleared because the folder changed behind the platform layer.
    QFile::setPermissions(viewHost, QFile::ReadOwner | QFile::ExeOwner);
    platform::clearPathCache();

    display().display(rows);

    // Given back before the checks, so the temporary directory can be deleted whatever they find.
    QFile::setPermissions(viewHost, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString listPage = inTemp(QStringLiteral("Lumtab01.HTM"));
    EXPECT_EQ(shellLog(), QStringList{listPage});
    EXPECT_EQ(display().state().lastListPage, listPage);
    EXPECT_FALSE(exists(inView(QStringLiteral("Lumtab01.HTM"))));
    const QByteArray page = read(listPage);
    // Bare names would be looked up beside the list page in the temporary folder, where these
    // pages do not lie. The links must therefore be complete file URLs of the view folder.
    for (const char* name : {"a.htm", "b.htm"}) {
        const QByteArray href =
            "HREF=\"" + QUrl::fromLocalFile(viewHost + u'/' + QString::fromLatin1(name)).toEncoded() + '"';
        EXPECT_TRUE(page.contains(href)) << page.constData();
    }
    EXPECT_EQ(read(inTemp(QStringLiteral("HTMICO.GIF"))), QByteArray("GIF89a-icon"));
}

TEST_F(PageDisplayTest, MixedLevelsOpenTheFirstPageOfTheLowestLevel) {
    addRow(QStringLiteral("Deep"), QStringLiteral("host/a/b/c.htm"), QStringLiteral("c.htm"), 3);
    addRow(QStringLiteral("Upper"), QStringLiteral("host/a/b.htm"), QStringLiteral("b.htm"), 2);
    addRow(QStringLiteral("Upper too"), QStringLiteral("host/a/d.htm"), QStringLiteral("d.htm"), 2);
    // The levels are 3, 2 and 2. The lowest is 2 and its first row is "Upper", so b.htm opens
    // although the deeper row stands first in the list, and no list page is made.
    select({0, 1, 2});

    display().display(rows);

    EXPECT_EQ(shellLog(), QStringList{inView(QStringLiteral("b.htm"))});
    EXPECT_FALSE(exists(inView(QStringLiteral("Lumtab01.HTM"))));
}

TEST_F(PageDisplayTest, HeadingWithoutPagesGivesTheMessage) {
    addRow(QStringLiteral("Site"), QStringLiteral("host/"), QString(), 1);
    // Neither row below the heading counts as a page: this one has an address but no file, the
    // next a file but no address.
    addRow(QStringLiteral("No file"), QStringLiteral("host/x.htm"), QString(), 2);
    addRow(QStringLiteral("No address"), QString(), QStringLiteral("y.htm"), 2);
    select({0});

    display().display(rows);

    EXPECT_TRUE(shellLog().isEmpty());
    EXPECT_EQ(ui.beeps, 1);
    ASSERT_EQ(ui.messages.size(), 1);
    // Only the beginning of the message is compared; it goes on with advice about connecting to
    // the address.
    EXPECT_TRUE(ui.messages.first().startsWith(QStringLiteral(
        "選択された HTMLファイルは、現在の表示フォルダーに存在しません\n\n指定アドレスに接続したいときは")));
    EXPECT_TRUE(display().state().lastOpened.isEmpty());
}

TEST_F(PageDisplayTest, HeadingOutsideACacheViewShowsLocalCopiesAndCleanUpRemovesThem) {
    writeFile("view/img/pic.gif", "GIF89a-pic");
    // The picture has to be in the image list as well as on disk, so that the reference in a.htm
    // can be resolved to it.
    texts.scan.imageList.append(QStringLiteral("img\\pic.gif"));
    writeFile("view/a.htm", "<img src=\"img/pic.gif\">");
    writeFile("view/b.htm", "<p>plain</p>");
    // Entries of the history folder for pages the display makes itself. The clean-up has to remove
    // these two and leave other.URL alone.
    writeFile("hist/Local_a[1].URL", "[InternetShortcut]");
    writeFile("hist/Lumtab01[1].URL", "[InternetShortcut]");
    writeFile("hist/other.URL", "[InternetShortcut]");
    addRow(QStringLiteral("Site"), QStringLiteral("host/"), QString(), 1);
    addRow(QStringLiteral("A"), QStringLiteral("host/a.htm"), QStringLiteral("a.htm"), 2);
    addRow(QStringLiteral("B"), QStringLiteral("host/b.htm"), QStringLiteral("b.htm"), 2);
    addRow(QStringLiteral("Next site"), QStringLiteral("other/"), QString(), 1);
    addRow(QStringLiteral("C"), QStringLiteral("other/c.htm"), QStringLiteral("c.htm"), 2);
    // A selected heading stands for the pages below it up to the next row of level 1, here A and
    // B. C belongs to the next site and must not appear.
    select({0});

    display().display(rows);

    // a.htm had a reference to rewrite, so its local copy is shown; b.htm is shown as it is.
    const QByteArray page = read(inView(QStringLiteral("Lumtab01.HTM")));
    EXPECT_TRUE(page.contains("<TITLE>Site</TITLE>"));
    EXPECT_TRUE(page.contains("<A HREF=\"Local_a.htm\" ><B>A</A>"));
    EXPECT_TRUE(page.contains("<A HREF=\"b.htm\" ><B>B</A>"));
    EXPECT_FALSE(page.contains("c.htm"));
    EXPECT_EQ(read(inView(QStringLiteral("Local_a.htm"))), QByteArray("<img src=\"pic.gif\">"));
    EXPECT_FALSE(exists(inView(QStringLiteral("Local_b.htm"))));
    // The list names both pages, each followed by C2, although only a.htm got a copy. It is
    // therefore a list of pages handled, not of Local_ files that exist.
    EXPECT_EQ(display().state().localCopies, QStringLiteral("a.htm") + sep::C2 + QStringLiteral("b.htm") + sep::C2);
    // The rewriting goes into the copy alone; the user's page keeps its own reference.
    EXPECT_EQ(read(inView(QStringLiteral("a.htm"))), QByteArray("<img src=\"img/pic.gif\">"));

    // Leftovers in the temporary folder, including both picture folders. The file without an
    // extension shows that the clean-up does not go by extension there, since a file left behind
    // would keep its folder alive.
    writeFile("prog/TEMP/left.htm", "x");
    writeFile("prog/TEMP/キャッシュの画像/red.png", "png");
    writeFile("prog/TEMP/キャッシュの画像/noext", "x");
    writeFile("prog/TEMP/ページの画像/blue.png", "png");
    display().removeShowFiles();

    for (const QString& pictures :
         {browser::cachedPicturesFolder(folders.tempFolder), catalogue::listedPicturesFolder(folders.tempFolder)}) {
        EXPECT_FALSE(exists(util::JoinPath(pictures, QStringLiteral("red.png"))));
        EXPECT_FALSE(exists(pictures)) << pictures.toStdString();
    }
    EXPECT_FALSE(exists(inView(QStringLiteral("Local_a.htm"))));
    EXPECT_FALSE(exists(inView(QStringLiteral("Lumtab01.HTM"))));
    EXPECT_FALSE(exists(inTemp(QStringLiteral("left.htm"))));
    EXPECT_FALSE(exists(win("hist/Local_a[1].URL")));
    EXPECT_FALSE(exists(win("hist/Lumtab01[1].URL")));
    EXPECT_TRUE(exists(win("hist/other.URL")));
    // The clean-up may take only what the display made, so the pages the copies came from must
    // still be there.
    EXPECT_TRUE(exists(inView(QStringLiteral("a.htm"))));
    EXPECT_TRUE(exists(inView(QStringLiteral("b.htm"))));
    // Emptied together with the files, so a later clean-up does not look for the same copies
    // again.
    EXPECT_TRUE(display().state().localCopies.isEmpty());
}

TEST_F(PageDisplayTest, LocalCopyNeverReplacesAFileOfTheUser) {
    writeFile("view/img/pic.gif", "GIF89a-pic");
    texts.scan.imageList.append(QStringLiteral("img\\pic.gif"));
    writeFile("view/a.htm", "<img src=\"img/pic.gif\">");
    // Has the very name the local copy of a.htm would get. The display must then do without a copy
    // and open a.htm itself, and the clean-up must not take this file for one of its own.
    writeFile("view/Local_a.htm", "mine");
    addRow(QStringLiteral("Site"), QStringLiteral("host/"), QString(), 1);
    addRow(QStringLiteral("A"), QStringLiteral("host/a.htm"), QStringLiteral("a.htm"), 2);
    select({0});

    display().display(rows);
    display().removeShowFiles();

    EXPECT_EQ(shellLog(), QStringList{inView(QStringLiteral("a.htm"))});
    EXPECT_EQ(read(inView(QStringLiteral("Local_a.htm"))), QByteArray("mine"));
}

// Adds to the base fixture a view of a cache with subfolders and one picture. The picture can be
// found by its path in the scan and by its address in the cache index, so pages may refer to it
// either way.
class CacheDisplayTest : public PageDisplayTest {
protected:
    void SetUp() override {
        // Comes first, because it sets the folders the lines below write into. The display is made
        // later on first use and so sees cacheView already set.
        PageDisplayTest::SetUp();
        folders.cacheView = true;
        writeFile("view/cache1/logo.gif", "GIF89a-logo");
        texts.scan.imageList.append(QStringLiteral("cache1\\logo.gif"));
        texts.scan.cacheIndex.append(QStringLiteral("host/logo.gif"), QStringLiteral("cache1\\logo.gif"));
    }
};

TEST_F(CacheDisplayTest, PagesAreCopiedWithTheirImagesIntoTheTemporaryFolder) {
    // The first page names the picture by a relative path, the second, in another subfolder, by
    // its full address. Both copies must end up naming logo.gif beside them.
    writeFile("view/cache1/index.htm", "<img src=\"logo.gif\">one");
    writeFile("view/cache2/index.htm", "<img src=\"http://host/logo.gif\">two");
    addRow(QStringLiteral("One"), QStringLiteral("host/index.htm"), QStringLiteral("index.htm"), 2,
           QStringLiteral("cache1\\index.htm"));
    addRow(QStringLiteral("Two"), QStringLiteral("host/two/index.htm"), QStringLiteral("index.htm"), 2,
           QStringLiteral("cache2\\index.htm"));
    // In the catalogue and selected, but never written to disk.
    addRow(QStringLiteral("Gone"), QStringLiteral("host/gone.htm"), QStringLiteral("gone.htm"), 2,
           QStringLiteral("cache1\\gone.htm"));
    select({0, 1, 2});

    display().display(rows);

    // The two pages of the same name get copies of their own; the missing page is left out.
    EXPECT_EQ(read(inTemp(QStringLiteral("index.htm"))), QByteArray("<img src=\"logo.gif\">one"));
    EXPECT_EQ(read(inTemp(QStringLiteral("index_01.htm"))), QByteArray("<img src=\"logo.gif\">two"));
    EXPECT_EQ(read(inTemp(QStringLiteral("logo.gif"))), QByteArray("GIF89a-logo"));
    // The copies lie in the temporary folder, but the list page still goes into the view folder,
    // so its links have to be full file URLs.
    EXPECT_EQ(shellLog(), QStringList{inView(QStringLiteral("Lumtab01.HTM"))});
    const QString page = QString::fromUtf8(read(inView(QStringLiteral("Lumtab01.HTM"))));
    const QString tempUrl = QUrl::fromLocalFile(platform::hostPath(folders.tempFolder)).toString(QUrl::FullyEncoded);
    EXPECT_TRUE(page.contains(QStringLiteral("HREF=\"") + tempUrl + QStringLiteral("/index.htm\" ><B>One")));
    EXPECT_TRUE(page.contains(QStringLiteral("HREF=\"") + tempUrl + QStringLiteral("/index_01.htm\" ><B>Two")));
    EXPECT_FALSE(page.contains(QStringLiteral("Gone")));
    EXPECT_TRUE(ui.lines.contains(QStringLiteral("HTMﾌｧｲﾙ [") + inTemp(QStringLiteral("index.htm")) + u']'));
    // The scanner belongs to the display and is used again, so the mode set for showing must be
    // off once the display is done.
    EXPECT_FALSE(display().scanner().modes().displayMode);
}

TEST_F(CacheDisplayTest, TheSamePageShownAgainGetsANewName) {
    writeFile("view/cache1/page.htm", "<img src=\"logo.gif\">");
    addRow(QStringLiteral("P"), QStringLiteral("host/page.htm"), QStringLiteral("page.htm"), 2,
           QStringLiteral("cache1\\page.htm"));
    select({0});

    for (int i = 0; i < 3; ++i)
        display().display(rows);

    // The name only has to differ from the one shown just before: the second display moves to
    // page-0.htm and the third can return to page.htm.
    EXPECT_EQ(shellLog(), (QStringList{inTemp(QStringLiteral("page.htm")), inTemp(QStringLiteral("page-0.htm")),
                                       inTemp(QStringLiteral("page.htm"))}));
    EXPECT_TRUE(exists(inTemp(QStringLiteral("logo.gif"))));
}

TEST(ShownNames, NextShownName) {
    // A digit at the end of the name counts up and wraps from 9 to 0 without a carry; a name
    // without one gets "-0". In the last case the only dot belongs to the folder, so it must not
    // be taken for the start of an extension.
    const QList<QPair<QString, QString>> cases = {
        {QStringLiteral("C:\\t\\page.htm"), QStringLiteral("C:\\t\\page-0.htm")},
        {QStringLiteral("C:\\t\\page-0.htm"), QStringLiteral("C:\\t\\page-1.htm")},
        {QStringLiteral("C:\\t\\page9.htm"), QStringLiteral("C:\\t\\page0.htm")},
        {QStringLiteral("C:\\t.d\\page"), QStringLiteral("C:\\t.d\\page-0")},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(nextShownName(in), out) << in.toStdString();
    // The prefix goes after the last backslash, so the copy stays in the folder of its page.
    EXPECT_EQ(localCopyName(QStringLiteral("cache3\\page.htm")), QStringLiteral("cache3\\Local_page.htm"));
    EXPECT_EQ(localCopyName(QStringLiteral("page.htm")), QStringLiteral("Local_page.htm"));
    EXPECT_EQ(localCopyName(QStringLiteral("a\\b\\p.htm")), QStringLiteral("a\\b\\Local_p.htm"));
}

TEST_F(PageDisplayTest, HeaderWriterWithHeadingAndTheWrapOfTheListNumber) {
    // The number in the file name has two digits, so after 99 it wraps to 00 and does not grow to
    // 100.
    display().state().listPageNumber = 99;
    QString path;
    // An empty path asks the writer to choose the next list page name and hand it back through the
    // argument. The empty title is replaced by the default one, and the heading is escaped like
    // other text.
    GeneratedPage page =
        writePageHeader(display().state(), folders.viewFolder, path, QString(), QStringLiteral("画像 <a>"), false);
    EXPECT_EQ(path, inView(QStringLiteral("Lumtab00.HTM")));
    EXPECT_EQ(display().state().listPageNumber, 0);
    EXPECT_EQ(page.lines(),
              (QStringList{QStringLiteral("<HTML>"), QStringLiteral("<TITLE>QUILB ☆Quilb☆  Zep</TITLE>"),
                           QStringLiteral("<BODY BGCOLOR=\"#A0D0F0\">"), QStringLiteral("<FONT COLOR=#FFA080>"),
                           QStringLiteral("<CENTER><H2>画像 &lt;a&gt;<br></H2>"), QStringLiteral("</FONT><P>"),
                           QStringLiteral("<H3>")}));
    // A path given by the caller is kept, and then no list page number is used up.
    QString given = inView(QStringLiteral("own.htm"));
    writePageHeader(display().state(), folders.viewFolder, given, QStringLiteral("T"), QString(), true);
    EXPECT_EQ(given, inView(QStringLiteral("own.htm")));
    EXPECT_EQ(display().state().listPageNumber, 0);
}

TEST_F(PageDisplayTest, ConnectHandsTheCursorAddressToTheShell) {
    addRow(QStringLiteral("No address"), QString(), QStringLiteral("x.htm"), 2);
    addRow(QStringLiteral("Address"), QStringLiteral("https://host/a b.htm"), QStringLiteral("a.htm"), 2);
    addRow(QStringLiteral("Plain"), QStringLiteral("host/p.htm"), QStringLiteral("p.htm"), 2);

    // Without an address there is nothing to hand over, so the shell must not be called at all.
    g.CurRow = 0;
    display().connect(rows);
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_TRUE(shellLog().isEmpty());
    // The status box says why, beside the beep.
    EXPECT_EQ(ui.lines, QStringList{QStringLiteral("カーソル行にアドレスがないため、接続できません")});
    ui.lines.clear();

    g.CurRow = 1;
    display().connect(rows);
    g.CurRow = 2;
    display().connect(rows);
    // An address that keeps its scheme is handed over as it is; a stored one gets "http://".
    EXPECT_EQ(shellLog(), QStringList({QStringLiteral("https://host/a b.htm"), QStringLiteral("http://host/p.htm")}));
    // Still the one beep from the first call: the two successful calls neither beep nor write to
    // the console, which was cleared in between.
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_TRUE(ui.lines.isEmpty());
}

} // namespace
} // namespace browser

namespace browser {
namespace {

// The view of a real Chromium capture: showing its pages writes them with their pictures into
// the temporary folder and nothing into the cache.
class BrowserCacheDisplayTest : public PageDisplayTest {
protected:
    void SetUp() override {
        // The base set-up goes first, since it makes the temporary and program folders; viewFolder
        // is then pointed at the copy of the capture.
        PageDisplayTest::SetUp();
        const QString capture = QStringLiteral(QUILB_TEST_DATA "/catalogue/browser-caches/chromium-simple/Cache_Data");
        // Works on a copy, so nothing a display does can reach the test data. The command is run
        // by the shell, hence the quotes around both paths.
        ASSERT_EQ(std::system(("cp -r '" + capture + "' '" + m_dir.path() + "/cache'").toLocal8Bit().constData()), 0);
        folders.viewFolder = win("cache");
        // The names in the cache before any display. Comparing with them later finds files added
        // to or removed from its top folder, but not changed contents.
        before = QDir(m_dir.path() + QStringLiteral("/cache")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        class NoUi : public catalogue::AssemblyUi {
        } assemblyUi;
        catalogue::RefreshState state;
        ASSERT_TRUE(catalogue::loadBrowserCacheView(folders, texts, assemblyUi, state));
        // The load has already filled the catalogue, so only the page list is built here, from the
        // same rows in the same order. Going through addRow would enter each row in the catalogue
        // a second time.
        catalogue::forEachRow(texts.catalogue.rowText, [&](const catalogue::RowCells& cells) {
            grid::GridAddRow(g, cells.title.toString() + sep::C2 + cells.address.toString() + sep::C2 +
                                    cells.file.toString());
            return true;
        });
    }
    // Looks in column 2, the file name, and returns the first match, or -1 if there is none.
    // Finding rows by name keeps the tests free of the order the load gives them.
    int rowOf(const char* fileName) const {
        for (int r = 0; r < rows.rowCount(); ++r) {
            if (rows.cell(2, r) == QLatin1String(fileName))
                return r;
        }
        return -1;
    }
    QStringList before;
};

TEST_F(BrowserCacheDisplayTest, APageIsShownFromItsCopyWithPicturesInTheTemporaryFolder) {
    ASSERT_TRUE(texts.browserCache);
    // The scan list is empty in such a view, so the page cannot be found by its serial and has to
    // come from the browser cache catalogue.
    EXPECT_EQ(texts.scan.scanList.size(), 0);
    const int row = rowOf("index.html");
    // Stops the test before a -1 could be used as an index into the selection.
    ASSERT_GE(row, 0);
    select({row});

    display().display(rows);

    EXPECT_EQ(shellLog(), QStringList{inTemp(QStringLiteral("index.html"))});
    // The style sheet is expected beside the copy as well, not just the pictures.
    for (const char* picture : {"red.png", "blue.png", "style.css"})
        EXPECT_TRUE(exists(inTemp(QString::fromLatin1(picture)))) << picture;
    // The reference now names the file beside the copy, so the picture shows without a connection.
    EXPECT_TRUE(read(inTemp(QStringLiteral("index.html"))).contains("src=\"blue.png\""));
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(QDir(m_dir.path() + QStringLiteral("/cache")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

TEST_F(BrowserCacheDisplayTest, SeveralPagesGetTheirListPageInTheTemporaryFolder) {
    select({rowOf("gz.html"), rowOf("br.html")});

    display().display(rows);

    const QStringList opened = shellLog();
    // Has to be fatal, because first() below needs an entry.
    ASSERT_EQ(opened.size(), 1);
    // Unlike in a cache view with subfolders, the list page itself goes into the temporary folder,
    // as nothing may be written into the browser's cache. Only the folder is checked, not the
    // number in the name.
    EXPECT_TRUE(opened.first().startsWith(folders.tempFolder)) << opened.first().toStdString();
    EXPECT_TRUE(exists(inTemp(QStringLiteral("HTMICO.GIF"))));
    EXPECT_TRUE(exists(inTemp(QStringLiteral("gz.html"))));
    EXPECT_TRUE(exists(inTemp(QStringLiteral("br.html"))));
    EXPECT_EQ(QDir(m_dir.path() + QStringLiteral("/cache")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

} // namespace
} // namespace browser
