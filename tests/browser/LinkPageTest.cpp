// The link page and its favourite on small folders in a temporary directory: the page and the
// shortcut written from the selected rows, the refusals, and selecting the rows of the page
// again. The shell's open action is logged to a file (QUILB_SHELL_LOG), so no browser starts.

#include "browser/LinkPage.h"
#include "browser/GeneratedPagesUi.h"
#include "browser/ShowState.h"
#include "catalogue/BrowserCacheView.h"
#include "catalogue/CatalogueTexts.h"
#include "catalogue/FolderState.h"
#include "grid/GridPageList.h"
#include "grid/GridRec.h"
#include "grid/RowStore.h"
#include "platform/FileSystem.h"
#include "platform/TextCodec.h"
#include "util/Paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QUrl>

#include <gtest/gtest.h>

// Readable failure output.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace browser {
namespace {

// Takes the place of the user interface for the link page. It keeps what it is told in lists, in
// call order, so a test can compare whole sequences.
class RecordingUi : public GeneratedPagesUi {
public:
    int addConsoleLine(const QString& text, int colour, bool) override {
        lines.append(QString::number(colour) + u' ' + text);
        return int(lines.size()) - 1;
    }
    void message(const QString& text) override { messages.append(text); }
    void clearConsole() override { lines.clear(); }
    // Besides recording the row, this marks it in the grid as a selection by hand would, so later
    // isSelected checks see what the page selected. Without a grid the call is only recorded.
    void selectListRow(int row) override {
        selected.append(row);
        if (g)
            g->Selected[row] = -1;
    }
    // The row is kept as it comes, including -1, which stands for no cursor row.
    void goListRow(int row) override { cursor.append(row); }

    // Borrowed, not owned; SetUp points it at the fixture's own grid.
    grid::GridRec* g = nullptr;
    QStringList lines;
    QStringList messages;
    QList<int> selected;
    QList<int> cursor;
};

// Holds the folders, the catalogue texts and a small grid the link page works on. The order of the
// members matters: rows is built from g and texts, and page from folders, texts, state and ui, so
// those must be declared before them.
class LinkPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        for (const char* folder : {"prog/TEMP", "view", "hist", "WINDOWS/Favorites"})
            QDir(m_dir.path()).mkpath(QString::fromLatin1(folder));
        folders.programFolder = win("prog");
        folders.tempFolder = win("prog/TEMP");
        folders.viewFolder = win("view");
        folders.historyFolder = win("hist");
        windowsFolder = win("WINDOWS");
        m_log = m_dir.path() + QStringLiteral("/shell.log");
        // Must be set before the first build, since opening the page goes to the shell. TearDown
        // takes it away again, so a later test in the same process does not log into a deleted
        // directory.
        qputenv("QUILB_SHELL_LOG", m_log.toLocal8Bit());
        grid::GridClear(g);
        ui.g = &g;
    }
    void TearDown() override { qunsetenv("QUILB_SHELL_LOG"); }

    // Turns a path below the temporary directory into the Windows form that the folder members
    // hold, so tests can join and compare paths in that form.
    QString win(const char* relative) const {
        return platform::windowsPath(m_dir.path() + u'/' + QString::fromUtf8(relative));
    }
    // A grid row is one string of title, address and file name with character 2 between the cells.
    // An empty address still leaves its cell in place, which is how the tests make a row without
    // address.
    void addRow(const QString& title, const QString& address) {
        grid::GridAddRow(g, title + QChar(2) + address + QChar(2) + QStringLiteral("p.htm"));
    }
    // A selected row is marked with -1, not 1. The call adds to the selection; use clearSelection
    // first to replace it.
    void select(std::initializer_list<int> rows) {
        for (int r : rows)
            g.Selected[r] = -1;
    }
    void clearSelection() {
        for (auto& s : g.Selected)
            s = 0;
    }
    // Splits at CRLF only, so a page written with bare line feeds would come back as one long line
    // and fail the comparison. The CRLF at the end gives no empty last entry, and a missing page
    // gives an empty list.
    QStringList pageLines() const {
        const auto bytes = platform::readFile(page.pagePath());
        if (!bytes)
            return {};
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function
        // returning void. The three bytes of the mark are then cut off by mid(3).
        EXPECT_TRUE(bytes->startsWith("\xEF\xBB\xBF"));
        return QString::fromUtf8(bytes->mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    // One entry for each open action, oldest first. A log that does not exist reads the same as an
    // empty one: nothing was opened.
    QStringList shellLog() const {
        QFile f(m_log);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    // Declared first and so destroyed last, after the objects that work on files in it.
    QTemporaryDir m_dir;
    QString m_log;
    QString windowsFolder;
    catalogue::FolderState folders;
    catalogue::CatalogueTexts texts;
    ShowState state;
    grid::GridRec g;
    grid::GridPageList rows{g, texts.catalogue};
    RecordingUi ui;
    LinkPage page{folders, texts, state, ui};
};

const QString kAdded =
    QStringLiteral("「お気に入りのページ」に　『◆今日の訪問予定◆』というページを追加しました\n"
                   "インターネット・エクスプローラーで、この名前をクリックすれば、このページを見ることができ"
                   "ます。");

TEST_F(LinkPageTest, BuildWritesThePageTheShortcutAndTellsOnlyTheFirstTime) {
    // Rows 0 and 3 should become links. Row 1 is selected but has no address, and row 2 has an
    // address but is not selected, so both must be missing from the page.
    addRow(QStringLiteral("   Leading blanks"), QStringLiteral("host/a?x=1&y=2"));
    addRow(QStringLiteral("No address"), QString());
    addRow(QStringLiteral("Not selected"), QStringLiteral("host/b"));
    addRow(QStringLiteral("T<\"C\">"), QStringLiteral("host/c"));
    select({0, 1, 3});
    // A list page of an earlier display is cleaned up first.
    const QString oldList = util::JoinPath(folders.viewFolder, QStringLiteral("Lumtab01.HTM"));
    ASSERT_TRUE(platform::writeFile(oldList, "old"));

    ASSERT_TRUE(page.build(rows, windowsFolder));

    const QString path = util::JoinPath(folders.programFolder, QStringLiteral("◆訪問◆.htm"));
    EXPECT_EQ(page.pagePath(), path);
    const QStringList expected = {
        QStringLiteral("<HTML>"),
        QStringLiteral("<TITLE>今日の訪問予定</TITLE>"),
        QStringLiteral("<BODY BGCOLOR=\"#A0D0F0\">"),
        QStringLiteral("<FONT COLOR=#FFA080>"),
        QStringLiteral("<CENTER><H2>以下のリストをクリックすると、そのホームページに接続します<br></H2>"),
        QStringLiteral("</FONT><P>"),
        QStringLiteral("<H3>"),
        QStringLiteral("<IMG SRC=\"HTMICO.GIF\"><A HREF=\"http://host/a?x=1&amp;y=2\" ><B>Leading blanks</A></B><P>"),
        QStringLiteral("<IMG SRC=\"HTMICO.GIF\"><A HREF=\"http://host/c\" ><B>T&lt;&quot;C&quot;&gt;</A></B><P>"),
        QStringLiteral("</BODY></HTML>"),
    };
    EXPECT_EQ(pageLines(), expected);
    const QString shortcut = util::JoinPath(windowsFolder, QStringLiteral("Favorites\\ ◆今日の訪問予定◆.URL"));
    // The favourite names the page by its absolute file URL, percent-encoded, so it is ASCII.
    const QByteArray shortcutBytes = platform::readFile(shortcut).value_or("<missing>");
    ASSERT_TRUE(shortcutBytes.startsWith("[InternetShortcut]\r\nURL=file:///")) << shortcutBytes.toStdString();
    ASSERT_TRUE(shortcutBytes.endsWith("\r\n"));
    // The text before the URL is 24 bytes long: 18 for the section name in brackets, 2 for CRLF
    // and 4 for "URL=". Taking 26 off the size also drops the CRLF at the end.
    const QByteArray url = shortcutBytes.mid(24, shortcutBytes.size() - 26);
    EXPECT_TRUE(url.endsWith("/%E2%97%86%E8%A8%AA%E5%95%8F%E2%97%86.htm")) << url.toStdString();
    EXPECT_EQ(QUrl::fromEncoded(url).toLocalFile(), platform::hostPath(path));
    EXPECT_EQ(shellLog(), QStringList{path});
    EXPECT_EQ(ui.messages, QStringList{kAdded});
    EXPECT_FALSE(platform::findEntry(oldList).has_value());

    // The second build rewrites the page and the shortcut without a word.
    clearSelection();
    select({2});
    ASSERT_TRUE(page.build(rows, windowsFolder));
    EXPECT_EQ(ui.messages, QStringList{kAdded});
    // Seven head lines, one link and the closing line make nine, so the only link stands at index
    // 7.
    EXPECT_EQ(pageLines().size(), 9);
    EXPECT_TRUE(pageLines().at(7).contains(QStringLiteral("http://host/b")));
    EXPECT_EQ(shellLog().size(), 2);
}

TEST_F(LinkPageTest, BuildRefusesWithoutAddressesAndSaysNothingOfAMissingFavoritesFolder) {
    addRow(QStringLiteral("No address"), QString());
    addRow(QStringLiteral("Page"), QStringLiteral("host/p"));

    EXPECT_FALSE(page.build(rows, windowsFolder)); // nothing selected
    select({0});
    EXPECT_FALSE(page.build(rows, windowsFolder)); // only a row without address
    // Each refusal has a message of its own: the first asks for a selection, the second for a row
    // with an address. Neither build may leave a page or open anything.
    EXPECT_EQ(
        ui.messages,
        (QStringList{
            QStringLiteral("選択されたホームページへリンクするためのホームページを 「 お気に入りのページ 」 に追加し"
                           "ます。\n先に、リンクしたいホームページを選択して下さい。"),
            QStringLiteral("リンクするページへの接続には、アドレス（ＵＲＬ）が必要です。\nアドレスの記載されたホーム"
                           "ページを選択して下さい")}));
    EXPECT_FALSE(platform::findEntry(page.pagePath()).has_value());
    EXPECT_TRUE(shellLog().isEmpty());

    // Without a Favorites folder the page is still made and opened, but no favourite is claimed.
    ui.messages.clear();
    // Row 0 is still selected from above, so this build has one row with an address and one
    // without. The row without is passed over instead of causing a refusal.
    select({1});
    ASSERT_TRUE(page.build(rows, win("NOWINDOWS")));
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(pageLines().size(), 9);
    EXPECT_EQ(shellLog(), QStringList{page.pagePath()});
}

TEST_F(LinkPageTest, SelectingAddsTheRowsOfTheLinksTheUrlListKnows) {
    // No page has been written yet, which is told apart from a page without matches by the result
    // -1 and a message.
    EXPECT_EQ(page.selectListed(rows), -1);
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("リンク・ファイルが作成されていません。")});

    addRow(QStringLiteral("Selected before"), QStringLiteral("host/z"));
    addRow(QStringLiteral("A"), QStringLiteral("host/a?x=1&y=2"));
    addRow(QStringLiteral("Mixed case"), QStringLiteral("Host/Mixed.html"));
    addRow(QStringLiteral("Unknown to the URL list"), QStringLiteral("host/u"));
    addRow(QStringLiteral("A again"), QStringLiteral("host/a?x=1&y=2"));
    // The address host/u is left out on purpose: its link is read and counted, but its row must
    // stay unselected.
    for (const char* address : {"host/z", "host/a?x=1&y=2", "Host/Mixed.html"})
        texts.urlList.append(QString(), QString::fromLatin1(address), u'1');
    select({0});
    // Quoted and unquoted values, either letter case of the tag, an escaped address.
    ASSERT_TRUE(platform::writeFile(
        page.pagePath(), "<HTML><H3>\r\n<A HREF=\"http://host/u\" >u</A>\r\n<a href = x><a href=http://Host/Mixed.html>"
                         "m</a>\r\n<IMG SRC=\"file:HTMICO.GIF\"><A HREF=\"http://host/a?x=1&amp;y=2\" ><B>a</B></A>"));

    // The result counts the links read from the page, not the rows selected: three links here, but
    // only two rows. The tag with the value x is not among them.
    EXPECT_EQ(page.selectListed(rows), 3);
    EXPECT_EQ(ui.lines,
              (QStringList{QStringLiteral("1 HTMﾌｧｲﾙ [") + page.pagePath() + u']', QStringLiteral("3 http://host/u"),
                           QStringLiteral("3 http://Host/Mixed.html"), QStringLiteral("3 http://host/a?x=1&y=2")}));
    // The order is that of the links in the page, not of the grid. Rows 1 and 4 share an address,
    // and only the first of them is selected.
    EXPECT_EQ(ui.selected, (QList<int>{2, 1}));
    // The cursor goes to the row of the first link that selected something, here row 2, although
    // row 1 stands higher in the grid.
    EXPECT_EQ(ui.cursor, QList<int>{2});
    EXPECT_TRUE(g.isSelected(0));
    EXPECT_FALSE(g.isSelected(3));
    EXPECT_FALSE(g.isSelected(4));

    // A page whose links select nothing leaves no cursor row.
    ASSERT_TRUE(platform::writeFile(page.pagePath(), "<a href=\"http://host/u\">u</a>"));
    EXPECT_EQ(page.selectListed(rows), 1);
    EXPECT_EQ(ui.cursor, (QList<int>{2, -1}));
}

TEST_F(LinkPageTest, SelectingOnABrowserCacheViewFindsItsRowsWithoutAUrlList) {
    // An empty catalogue is enough to make this a browser cache view. The URL list stays empty, so
    // the rows must be found by their addresses alone.
    texts.browserCache = std::make_shared<const catalogue::BrowserCacheCatalogue>();
    addRow(QStringLiteral("Site"), QStringLiteral("127.0.0.1:8765/"));
    addRow(QStringLiteral("A"), QStringLiteral("127.0.0.1:8765/own/a.html"));
    addRow(QStringLiteral("Secure"), QStringLiteral("https://host/s.html"));
    addRow(QStringLiteral("Not linked"), QStringLiteral("127.0.0.1:8765/own/b.html"));
    select({1, 2});
    ASSERT_TRUE(page.build(rows, windowsFolder));
    // The rows used for building must not still be selected when the page is read back, or the
    // last check would prove nothing about the links.
    clearSelection();

    EXPECT_EQ(page.selectListed(rows), 2);
    // Row 0 is not selected although its address is the beginning of the one in row 1: an address
    // has to match as a whole. The https address also finds its row again after the round trip
    // through the page.
    EXPECT_EQ(ui.selected, (QList<int>{1, 2}));
    EXPECT_EQ(ui.cursor, QList<int>{1});
    EXPECT_FALSE(g.isSelected(3));
}

} // namespace
} // namespace browser
