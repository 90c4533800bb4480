// Searching the selected pages for a word: the lines listed for a page, the rows kept and
// deselected, the console's report, and the MENUSGRP command with its input dialog. The pages are
// small files in a temporary view folder, one in Shift_JIS with CR LF line ends and one in UTF-8
// with LF line ends.

#include "browser/TextSearch.h"
#include "app/MenuBar.h"
#include "app/WindowContext.h"
#include "app/commands/TextSearchConnector.h"
#include "catalogue/AssemblyUi.h"
#include "catalogue/BrowserCacheSource.h"
#include "catalogue/RefreshState.h"
#include "catalogue/CatalogueRows.h"
#include "catalogue/CatalogueTexts.h"
#include "catalogue/FolderState.h"
#include "dialogs/InputDialog.h"
#include "grid/GridInput.h"
#include "grid/PageListView.h"
#include "grid/RowStore.h"
#include "pageops/SaveUi.h"
#include "platform/FileSystem.h"
#include "util/Paths.h"

#include "StopAfter.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace grid;

namespace {

// "テスト" CR LF "これは検索の例" CR LF in Shift_JIS. The second byte of "テ" is the letter "e".
const QByteArray kShiftJisPage = QByteArray::fromHex("836583588367"
                                                     "0d0a"
                                                     "82b182ea82cd8c9f8df582cc97e1"
                                                     "0d0a");

// One console line as the search sent it. There is no comparison operator, so the tests compare
// text and colour separately.
struct Line {
    QString text;
    int colour = 0;
};

// Takes the place of the console and the main window: it stores each line and counts the other
// calls, so a test can check what a search reported and in what order.
class RecordingUi : public pageops::SaveUi {
public:
    // Returns the index of the line just added and counts the calls that ask for scrolling.
    int addConsoleLine(const QString& text, int colour, bool scroll) override {
        lines.append({text, colour});
        scrolled += scroll ? 1 : 0;
        return int(lines.size()) - 1;
    }
    // Drops the recorded lines only; the counters keep their values.
    void clearConsole() override { lines.clear(); }
    void setConsoleSourceFolder(const QString& folder) override { sourceFolder = folder; }
    void beep() override { ++beeps; }
    void setBusyPointer(bool busy) override { this->busy = busy; }
    void focusPageList() override { ++focused; }
    util::LongWork* longWork() override { return work; }

    QList<Line> lines;
    // Starts with a text that is not empty, so a test can tell a folder set to empty from one that
    // was not set at all.
    QString sourceFolder = QStringLiteral("unset");
    int beeps = 0;
    bool busy = false;
    int focused = 0;
    int scrolled = 0;
    // Not owned. A test points it at a local object, and init() drops the pointer by assigning a
    // fresh RecordingUi; null means the search runs without a stop request.
    util::LongWork* work = nullptr;
};

} // namespace

// The folder on disk and m_core last for the whole run, while init() renews the window, the page
// list, the texts and the recorder for each test. A test writes files, adds rows with addRow,
// selects some of them and runs a search on the list; the results are read back from the selection
// and from m_ui.
class TextSearchTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    app::ProgramCore m_core;
    // Refers into m_core, as m_texts does, so m_core has to be declared before both.
    catalogue::FolderState& m_folders = m_core.folders;
    catalogue::CatalogueTexts& m_texts = m_core.texts;
    std::unique_ptr<QWidget> m_window;
    // Belongs to m_window through Qt's parent link and is valid only from init() to cleanup().
    PageListView* m_view = nullptr;
    RecordingUi m_ui;

    // The path cache is cleared after each write, so that a later lookup does not answer from a
    // state before the file existed.
    void writeFile(const QString& name, const QByteArray& bytes) {
        QFile f(m_dir.path() + QStringLiteral("/view/") + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        platform::clearPathCache();
    }
    // One row of the catalogue and of the page list; rows without a file name get no serial.
    void addRow(const QString& title, const QString& file) {
        // For "SJIS" and "sjis.htm" the cells are SJIS, host/sjis.htm and sjis.htm with character
        // 2 between them. Without a file the address is just host/ and the last cell is empty.
        const QString cells = title + QChar(2) + QStringLiteral("host/") + file + QChar(2) + file;
        // Character 8 starts each row of rowText. The levels, fileSerials and order lists get one
        // entry per row as well and must stay equally long.
        m_texts.catalogue.rowText += QChar(8) + cells;
        m_texts.catalogue.levels += QChar(2);
        // The serial is the size of scanList before the append, that is the index the file is
        // about to get. In the fixture sjis.htm gets 0, the heading 99999 and utf8.htm 1.
        const qint32 serial = file.isEmpty() ? 99999 : qint32(m_texts.scan.scanList.size());
        if (!file.isEmpty())
            m_texts.scan.scanList.append(u'\\' + file, serial);
        m_texts.catalogue.fileSerials.append(serial);
        m_texts.catalogue.order.append(int(m_texts.catalogue.order.size()));
        GridAddRow(m_view->rec(), cells);
    }
    // Selects through GridSelectRow instead of writing Selected directly, since a test also
    // compares SelCount.
    void select(std::initializer_list<int> rows) {
        for (int r : rows)
            GridSelectRow(m_view->rec(), m_view->surface(), r, true);
    }
    // Collects the rows in ascending order, so the result can be compared with a literal list.
    QList<int> selectedRows() const {
        QList<int> rows;
        for (int r = 0; r < m_view->rec().RowCount; ++r)
            if (m_view->rec().isSelected(r))
                rows.append(r);
        return rows;
    }
    // Builds a page straight from bytes, so the line search can be tested without a file or a
    // grid.
    static pageops::PageText page(const QByteArray& bytes) {
        pageops::PageText p;
        p.setBytes(bytes);
        return p;
    }

    // Rows: 0 the Shift_JIS page, 1 a heading without a file, 2 the UTF-8 page, 3 a generated
    // image list page that holds the word, 4 a page without it, 5 a missing file, 6 an unselected
    // page that holds the word.
    void addFixtureRows() {
        writeFile(QStringLiteral("sjis.htm"), kShiftJisPage);
        writeFile(QStringLiteral("utf8.htm"),
                  QStringLiteral("<html>\n<p>日本語の検索テスト</p>\n<p>二度目の検索と検索</p>\n</html>\n").toUtf8());
        // The name marks a generated image list, so the search drops this row without reading it:
        // the console gets no line for it even though the page holds the word.
        writeFile(QStringLiteral("画像リスト2.htm"), QStringLiteral("<p>検索</p>").toUtf8());
        writeFile(QStringLiteral("other.htm"), "<p>nothing here</p>\r\n");
        writeFile(QStringLiteral("unselected.htm"), QStringLiteral("検索").toUtf8());
        addRow(QStringLiteral("SJIS"), QStringLiteral("sjis.htm"));
        addRow(QStringLiteral("Heading"), QString());
        addRow(QStringLiteral("UTF8"), QStringLiteral("utf8.htm"));
        addRow(QStringLiteral("Images"), QStringLiteral("画像リスト2.htm"));
        addRow(QStringLiteral("Other"), QStringLiteral("other.htm"));
        addRow(QStringLiteral("Missing"), QStringLiteral("missing.htm"));
        addRow(QStringLiteral("Unselected"), QStringLiteral("unselected.htm"));
        select({0, 1, 2, 3, 4, 5});
    }
    QString inView(const QString& name) const { return util::JoinPath(m_folders.viewFolder, name); }

private slots:
    // Runs once, before the first init(). The view folder must exist because QFile::open creates
    // files but no folders.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QDir(m_dir.path()).mkpath(QStringLiteral("view"));
        m_folders.viewFolder = platform::windowsPath(m_dir.path() + QStringLiteral("/view"));
    }

    void init() {
        m_window = std::make_unique<QWidget>();
        m_view = new PageListView(nullptr, m_window.get());
        GridRec& r = m_view->rec();
        // The columns are title, address and file name. MultiSelect is on because the tests select
        // several rows at once.
        r.ColCount = 3;
        r.MultiSelect = true;
        GridClear(r);
        // The assignment goes through the reference, so it empties the texts inside m_core and a
        // connector built on m_core sees the same fresh state.
        m_texts = catalogue::CatalogueTexts();
        m_ui = RecordingUi();
        // Replaces answers that an earlier test may have left in the queue.
        dialogs::setNextInputAnswers({});
        dialogs::inputRequests();
    }
    void cleanup() { m_window.reset(); }

    void searchReadsTheDecodedPagesOfABrowserCache_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QStringList>("found"); // the file names of the pages holding it
        // Bodies sent with gzip, br, zstd and deflate; a Shift_JIS page whose charset only its
        // answer names.
        QTest::newRow("compressed bodies")
            << QStringLiteral("本文") << QStringList{"br.html", "deflate.html", "gz.html", "zstd.html"};
        QTest::newRow("charset of the answer") << QStringLiteral("宣言のない") << QStringList{"sjis.html"};
    }
    void searchReadsTheDecodedPagesOfABrowserCache() {
        QFETCH(QString, word);
        QFETCH(QStringList, found);
        // The folder is kept and put back at the end, because init() does not reset it and later
        // tests write into the temporary view folder.
        const QString view = m_folders.viewFolder;
        m_folders.viewFolder = platform::windowsPath(
            QStringLiteral(QUILB_TEST_DATA "/catalogue/browser-caches/chromium-simple/Cache_Data"));
        // Overrides nothing; the defaults of AssemblyUi are enough for loading.
        class NoUi : public catalogue::AssemblyUi {
        } assemblyUi;
        catalogue::RefreshState state;
        QVERIFY(catalogue::loadBrowserCacheView(m_folders, m_texts, assemblyUi, state));
        // Copies the loaded catalogue into the list in its own order, so that a row number means
        // the same page in both.
        catalogue::forEachRow(m_texts.catalogue.rowText, [&](const catalogue::RowCells& cells) {
            GridAddRow(m_view->rec(),
                       cells.title.toString() + QChar(2) + cells.address.toString() + QChar(2) + cells.file.toString());
            return true;
        });
        for (int r = 0; r < m_view->rec().RowCount; ++r)
            GridSelectRow(m_view->rec(), m_view->surface(), r, true);
        browser::TextSearch search(m_folders, m_texts, m_ui);

        QCOMPARE(search.search(m_view->rec(), m_view->surface(), word), int(found.size()));

        QStringList kept;
        // Rows without a file name stay selected after a search, so they are left out here.
        for (int r : selectedRows()) {
            if (!GridCell(m_view->rec(), 2, r).isEmpty())
                kept.append(GridCell(m_view->rec(), 2, r));
        }
        kept.sort();
        QCOMPARE(kept, found);
        m_folders.viewFolder = view;
    }

    void linesHoldingTheWord_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("other letter case, shown as written")
            << QByteArray("<P>Hello WORLD</P>\r\nnext\r\n") << QStringLiteral("world")
            << QStringList{QStringLiteral("<P>Hello WORLD</P>")};
        QTest::newRow("last line without a line break")
            << QByteArray("first\r\nfind me at the END") << QStringLiteral("end")
            << QStringList{QStringLiteral("find me at the END")};
        // The word occurs three times in the first line, but a line is listed once however many
        // hits it has.
        QTest::newRow("three hits on one line, one on another")
            << QByteArray("x1 x2 x3\r\nnone\r\nlast x4\r\n") << QStringLiteral("X")
            << QStringList{QStringLiteral("x1 x2 x3"), QStringLiteral("last x4")};
        QTest::newRow("LF line ends") << QByteArray("one\ntwo word\nthree word\n") << QStringLiteral("word")
                                      << QStringList{QStringLiteral("two word"), QStringLiteral("three word")};
        // Both hex escapes end where they should, since w and z are no hex digits. The bytes are 8
        // and 2, the marks that addRow uses before rows and between cells; each turns into one
        // blank.
        QTest::newRow("row store separators in the line become blanks")
            << QByteArray("a\x08word\x02z") << QStringLiteral("word") << QStringList{QStringLiteral("a word z")};
        QTest::newRow("no hit") << QByteArray("<p>abc</p>") << QStringLiteral("xyz") << QStringList{};
        QTest::newRow("Shift_JIS word") << kShiftJisPage << QStringLiteral("検索")
                                        << QStringList{QStringLiteral("これは検索の例")};
        // The raw bytes hold "e" inside "テ"; the decoded page does not.
        QTest::newRow("Shift_JIS trail byte is no letter") << kShiftJisPage << QStringLiteral("e") << QStringList{};
        // Letter case is also ignored for full-width letters, so the comparison cannot be limited
        // to ASCII.
        QTest::newRow("UTF-8 word") << QStringLiteral("<p>全角ＡＢＣ</p>\n").toUtf8() << QStringLiteral("ａｂｃ")
                                    << QStringList{QStringLiteral("<p>全角ＡＢＣ</p>")};
    }
    void linesHoldingTheWord() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, word);
        QFETCH(QStringList, lines);
        QCOMPARE(browser::linesHolding(page(bytes), word), lines);
    }

    // An accepted name is one of the two words, exactly one digit and a dot, with anything or
    // nothing after it. Two digits, no digit, a letter, a folder in front, another leading
    // character or a missing dot each make it an ordinary page.
    void imageListPagesAreRecognised() {
        for (const QString& name :
             {QStringLiteral("画像リスト2.htm"), QStringLiteral("画像一覧0.HTM"), QStringLiteral("画像リスト9.")})
            QVERIFY2(browser::isImageListPage(name), qPrintable(name));
        for (const QString& name :
             {QStringLiteral("画像リスト12.htm"), QStringLiteral("画像リスト.htm"), QStringLiteral("画像リストa.htm"),
              QStringLiteral("sub\\画像リスト1.htm"), QStringLiteral("x画像一覧1.htm"), QStringLiteral("画像リスト2")})
            QVERIFY2(!browser::isImageListPage(name), qPrintable(name));
    }

    void aStoppedSearchLeavesThePagesNotSearchedAsTheyWere_data() {
        QTest::addColumn<int>("stopAt");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("found");
        // The pages searched, in order: sjis.htm (row 0), utf8.htm (2), other.htm (4), missing.htm (5).
        QTest::newRow("before the first page") << 0 << QList<int>{0, 1, 2, 4, 5} << 0;
        QTest::newRow("after two pages") << 2 << QList<int>{0, 1, 2, 4, 5} << 2;
        // The third page is other.htm. It was read without a hit, so row 4 is deselected, while
        // row 5 was not reached and stays.
        QTest::newRow("after three pages") << 3 << QList<int>{0, 1, 2, 5} << 2;
    }
    void aStoppedSearchLeavesThePagesNotSearchedAsTheyWere() {
        QFETCH(int, stopAt);
        QFETCH(QList<int>, selected);
        QFETCH(int, found);
        addFixtureRows();
        StopAfter work(stopAt);
        // The search gets the stop request through m_ui.longWork(); work must outlive the call.
        m_ui.work = &work;
        browser::TextSearch search(m_folders, m_texts, m_ui);

        QCOMPARE(search.search(m_view->rec(), m_view->surface(), QStringLiteral("検索")), found);

        QCOMPARE(selectedRows(), selected);
        // The total is 4 although six rows are selected: the heading and the image list page do
        // not count as pages to search.
        QCOMPARE(m_ui.lines.last().text, util::stoppedLine(QStringLiteral("検索"), stopAt, 4));
        // The long work has to be closed again even when the search was stopped early.
        QCOMPARE(work.depth, 0);
    }

    void searchKeepsThePagesThatHoldTheWord() {
        addFixtureRows();
        // This line must be gone afterwards, as the expected list starts with the search line: a
        // search clears the console first.
        m_ui.lines.append({QStringLiteral("old line"), 0});
        browser::TextSearch search(m_folders, m_texts, m_ui);

        const int found = search.search(m_view->rec(), m_view->surface(), QStringLiteral("検索"));

        QCOMPARE(found, 2);
        // The heading stays selected, unread; the image list page, the page without the word and
        // the missing file are deselected; the unselected page stays unselected.
        QCOMPARE(selectedRows(), (QList<int>{0, 1, 2}));
        // The return value counts pages with a hit, 2, while SelCount also includes the heading
        // and is 3.
        QCOMPARE(m_view->rec().SelCount, 3);
        const QString missing = inView(QStringLiteral("missing.htm"));
        // Each page read gives a header in colour 1, then its matching lines in colour 0 or a
        // no-hit line in colour 2. The missing file gives both a note and the no-hit line. The
        // total counts pages, so three matching lines still make 2.
        const QList<Line> expected{
            {QStringLiteral("検索中：「検索」"), 2},
            {QStringLiteral("HTMﾌｧｲﾙ [") + inView(QStringLiteral("sjis.htm")) + u']', 1},
            {QStringLiteral("　　これは検索の例"), 0},
            {QStringLiteral("HTMﾌｧｲﾙ [") + inView(QStringLiteral("utf8.htm")) + u']', 1},
            {QStringLiteral("　　<p>日本語の検索テスト</p>"), 0},
            {QStringLiteral("　　<p>二度目の検索と検索</p>"), 0},
            {QStringLiteral("HTMﾌｧｲﾙ [") + inView(QStringLiteral("other.htm")) + u']', 1},
            {QStringLiteral("・other.htm…指定文字なし"), 2},
            {QStringLiteral("HTMﾌｧｲﾙ [") + missing + u']', 1},
            {QStringLiteral("　　… ファイル無し"), 0},
            {QStringLiteral("・missing.htm…指定文字なし"), 2},
            {QStringLiteral(" 2個のホームページが見つかりました"), 2},
        };
        // The sizes are compared first, so the loop cannot index past the recorded lines.
        QCOMPARE(m_ui.lines.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            QCOMPARE(m_ui.lines[i].text, expected[i].text);
            QCOMPARE(m_ui.lines[i].colour, expected[i].colour);
        }
        QCOMPARE(m_ui.sourceFolder, QString());
        QCOMPARE(m_ui.beeps, 1);
        QVERIFY(!m_ui.busy);
        QCOMPARE(m_ui.focused, 1);
    }

    void manyPagesAreListedInListOrderAndScrolledOnce() {
        // More pages than are read at once, so several batches and threads take part.
        constexpr int Pages = 1200;
        for (int i = 0; i < Pages; ++i) {
            const QString name = QStringLiteral("p%1.htm").arg(i);
            // Pages 0, 3, 6 and so on up to 1197 hold the word, which makes 400 hits.
            writeFile(name, i % 3 == 0 ? QStringLiteral("<p>word %1</p>\r\n").arg(i).toUtf8() : QByteArray("<p>x</p>"));
            addRow(QStringLiteral("T"), name);
        }
        for (int i = 0; i < Pages; ++i)
            GridSelectRow(m_view->rec(), m_view->surface(), i, true);
        browser::TextSearch search(m_folders, m_texts, m_ui);

        // Pages / 3 is exact only while Pages is a multiple of 3; with 1201 there would be 401
        // hits but an expected 400.
        QCOMPARE(search.search(m_view->rec(), m_view->surface(), QStringLiteral("WORD")), Pages / 3);

        QStringList expected{QStringLiteral("検索中：「WORD」")};
        QList<int> kept;
        // The expected lines follow the row order, so the report must not depend on which batch or
        // thread finishes first.
        for (int i = 0; i < Pages; ++i) {
            const QString name = QStringLiteral("p%1.htm").arg(i);
            expected.append(QStringLiteral("HTMﾌｧｲﾙ [") + inView(name) + u']');
            if (i % 3 == 0) {
                expected.append(QStringLiteral("　　<p>word %1</p>").arg(i));
                kept.append(i);
            } else {
                expected.append(QStringLiteral("・") + name + QStringLiteral("…指定文字なし"));
            }
        }
        expected.append(QStringLiteral(" %1個のホームページが見つかりました").arg(Pages / 3));
        QStringList texts;
        for (const Line& l : m_ui.lines)
            texts.append(l.text);
        QCOMPARE(texts, expected);
        QCOMPARE(selectedRows(), kept);
        // Only the first and the closing line scroll the console.
        QCOMPARE(m_ui.scrolled, 2);
    }

    void searchWithoutAnyHitSaysSo() {
        addFixtureRows();
        browser::TextSearch search(m_folders, m_texts, m_ui);

        QCOMPARE(search.search(m_view->rec(), m_view->surface(), QStringLiteral("absent")), 0);

        // Only the heading in row 1 is left, since it is not searched and so cannot fail to match.
        QCOMPARE(selectedRows(), QList<int>{1});
        QCOMPARE(m_ui.lines.last().text, QStringLiteral("指定文字を含むホームページはありません"));
        QCOMPARE(m_ui.lines.last().colour, 2);
    }

    void menuCommandAsksAndKeepsTheWord() {
        addFixtureRows();
        // A reference into the core, so the checks below see what the command stores there.
        QString& findString = m_core.findString;
        findString = QStringLiteral("old word");
        QAction action;
        app::MenuBar menus;
        // The action is entered before the connector is built from the context that points to
        // these menus.
        menus.actions.insert(QStringLiteral("MENUSGRP"), &action);
        app::WindowContext context{.core = m_core, .GRIDDISP = *m_view, .menus = &menus};
        app::TextSearchConnector connector(context, m_ui);

        // A cancel changes nothing: not the search text, the selection or the console.
        dialogs::setNextInputAnswers({QString()});
        action.trigger();
        QCOMPARE(findString, QStringLiteral("old word"));
        QCOMPARE(selectedRows(), (QList<int>{0, 1, 2, 3, 4, 5}));
        QVERIFY(m_ui.lines.isEmpty());

        dialogs::setNextInputAnswers({QStringLiteral("テスト")});
        action.trigger();
        QCOMPARE(findString, QStringLiteral("テスト"));
        // The word occurs in sjis.htm and in the first paragraph of utf8.htm, so rows 0 and 2 stay
        // next to the heading.
        QCOMPARE(selectedRows(), (QList<int>{0, 1, 2}));
        QCOMPARE(m_ui.lines.first().text, QStringLiteral("検索中：「テスト」"));

        const QList<dialogs::InputRequest> asked = dialogs::inputRequests();
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked[0].title, QStringLiteral("文字列の検索"));
        QCOMPARE(asked[0].prompt, QStringLiteral("探したい単語を入力して下さい"));
        QCOMPARE(asked[0].defaultText, QStringLiteral("old word"));
        // The second dialog still offers the old word: the cancel did not change it, and the new
        // word is stored only after the answer.
        QCOMPARE(asked[1].defaultText, QStringLiteral("old word"));
    }
};

QTEST_MAIN(TextSearchTest)
#include "TextSearchTest.moc"
