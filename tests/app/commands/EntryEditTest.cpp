// The entry edits and list entry commands on a small view folder, driven through the connector's
// menu actions and the page list's F2 signal, with the input dialog and the message boxes
// answering from their test queues. Every check looks at all the texts an edit must keep in
// step: the list's cells, the catalogue's row text, the URL list, the scan list, the title cache
// and the files on disk.

#include "catalogue/CatalogueTexts.h"
#include "catalogue/FolderState.h"
#include "catalogue/Separators.h"
#include "catalogue/TitleReader.h"
#include "dialogs/InputDialog.h"
#include "grid/GridPaint.h"
#include "grid/PageListView.h"
#include "grid/RowStore.h"
#include "pageops/EditCommands.h"
#include "platform/Desktop.h"
#include "platform/FileSystem.h"
#include "app/commands/EntryEditConnector.h"
#include "app/MenuBar.h"
#include "app/WindowContext.h"
#include "presentation/ListPresentation.h"
#include "presentation/PresentationHost.h"
#include "util/Paths.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace catalogue::sep;

namespace {

// Runs edit commands against a real temporary folder and checks what they leave behind. build()
// turns a list of rows into page files and the matching texts, cursor() says where the command
// acts, and run() queues the answers and triggers a menu action. Reading the recorded messages or
// input requests also empties them, so a test has to read them before its next run(). The window,
// list and connector are remade for a test, while the core texts persist until build() clears
// them.
struct Row {
    QString title;
    QString address;
    QString file;           // empty: no file
    QString subfolder{};    // a file of a subfolder ("cache*" ones make the view a cache view)
    // The tests also pass '0', which an address edit turns into a blank, and '1', which makes the
    // address edit refuse the row because of its history.
    QChar firstMark = u' '; // of the row's URL list record; NUL: no record
};

// init() makes one action for a name in this list. An action a test triggers through run() must be
// here, since the map's value() gives a null pointer for an unknown name.
const QStringList kActions{QStringLiteral("MENUREN"),   QStringLiteral("MENUEMODT"), QStringLiteral("MENUEMODU"),
                           QStringLiteral("MENUCOP"),   QStringLiteral("MENUECPYT"), QStringLiteral("MENUECPYU"),
                           QStringLiteral("MENUERTIT"), QStringLiteral("MENUEADD")};

// A presentation host that does nothing: the sort state is all the test looks at.
class QuietHost : public presentation::PresentationHost {
public:
    void setBusyPointer(bool) override {}
    void clearConsole() override {}
    void setConsoleBackground(quint32) override {}
    void appendConsoleLine(const QString&) override {}
    void showFreeSpace() override {}
    void clearSelection() override {}
    void goRowRefresh(int) override {}
    void redrawList() override {}
    void setListForeColour(quint32) override {}
    void focusList() override {}
    void labelButtonsChanged() override {}
    void processEvents() override {}
};

} // namespace

// Tests that look at the lists must call build() first, because m_core is not renewed between
// tests. The reference members name parts of m_core and m_menus and therefore stay declared below
// them.
class EntryEditTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    app::ProgramCore m_core;
    app::MenuBar m_menus;
    std::unique_ptr<app::WindowContext> m_context; // made in init(), over that test's page list
    catalogue::FolderState& m_folders = m_core.folders;
    catalogue::CatalogueTexts& m_texts = m_core.texts;
    std::unique_ptr<QWidget> m_window;
    grid::PageListView* m_view = nullptr;
    QHash<QString, QAction*>& m_actions = m_menus.actions;
    std::unique_ptr<app::EntryEditConnector> m_connector;

    // Gives the path with forward slashes for Qt's file classes. An empty argument gives the view
    // folder itself.
    QString hostPath(const QString& relative) const { return m_dir.path() + QStringLiteral("/view/") + relative; }
    // Creates missing parent folders and replaces an existing file. A failed QVERIFY returns from
    // this helper alone; the calling test goes on, marked as failed.
    void writeHost(const QString& host, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(host).path());
        QFile f(host);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened yields a marker text, so a comparison tells it apart from an
    // empty page.
    QByteArray readHost(const QString& host) const {
        QFile f(host);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // Builds the view folder, its scan list, URL list and catalogue, and the list showing it.
    void build(const QList<Row>& rows, bool ie3 = false) {
        // Assigning through the references clears the parts of m_core in place, so the connector
        // made in init() keeps working on the same objects.
        m_folders = {};
        m_texts = {};
        m_folders.viewFolder = platform::windowsPath(m_dir.path() + QStringLiteral("/view"));
        m_folders.historyFolder = platform::windowsPath(m_dir.path() + QStringLiteral("/history"));
        m_folders.ie3Installed = ie3;
        QDir(m_dir.path()).mkpath(QStringLiteral("view"));
        QDir(m_dir.path()).mkpath(QStringLiteral("history"));
        grid::GridRec& g = m_view->rec();
        grid::GridClear(g);
        g.MultiSelect = true;
        catalogue::Catalogue& c = m_texts.catalogue;
        qint32 serial = 0;
        for (const Row& r : rows) {
            qint32 number = 0;
            // A row without an address, or with a NUL mark, gets no URL record, and its file is
            // then scanned with number 0.
            if (!r.address.isEmpty() && r.firstMark != QChar(0))
                number = m_texts.urlList.at(m_texts.urlList.append(r.title, r.address, r.firstMark)).number;
            // A row without a file keeps 32000 and uses up no serial. With four rows of which the
            // third has no file, the serials are 0, 1, 32000, 2, and the fourth row's file is scan
            // entry 2.
            qint32 fileSerial = 32000;
            // The flag belongs to the whole view, not to the row. It is set while the rows are
            // walked, so it affects the shown name of this row and of those after it.
            if (r.subfolder.startsWith(QStringLiteral("cache")))
                m_folders.cacheView = true;
            if (!r.file.isEmpty()) {
                const QString rel = r.subfolder.isEmpty() ? r.file : r.subfolder + u'/' + r.file;
                writeHost(hostPath(rel), "<html><head><title>" + r.title.toUtf8() + "</title></head>body</html>");
                // A page at the top of the view folder gets a leading backslash, as in "\p.htm",
                // while one in "site/sub" becomes "site\sub\source.html" without one.
                const QString path = QString(r.subfolder).replace(u'/', u'\\') + u'\\' + r.file;
                m_texts.scan.scanList.append(path, serial, number);
                // The title cache is keyed without the leading backslash, so the same page is
                // "\p.htm" in the scan list and "p.htm" here.
                m_texts.titleCache.append(path.startsWith(u'\\') ? path.mid(1) : path, r.title);
                fileSerial = serial++;
            }
            // A folder of saved pages shows the page's path in it; a cache view the file's name.
            const bool withFolder = !r.file.isEmpty() && !r.subfolder.isEmpty() && !m_folders.cacheView;
            const QString shown = withFolder ? QString(r.subfolder).replace(u'/', u'\\') + u'\\' + r.file : r.file;
            const QString text = r.title + C2 + r.address + C2 + shown;
            grid::GridAddRow(g, text);
            // The mark goes to the row just added, which is the last one.
            g.Marks[g.RowCount - 1] = StatePage;
            // C8 stands before a row and C2 between its cells. The NUL added after the loop closes
            // the text, also for an empty list.
            c.rowText += C8 + text;
            c.fileSerials.append(fileSerial);
            c.fileDates.append(0);
            // The order starts as the identity: 0, 1, 2 and so on.
            c.order.append(c.order.size());
        }
        c.rowText += NUL;
        // States and levels are one longer than the row count, so they hold one entry even when
        // the list is empty.
        c.states = QString(rows.size() + 1, StatePage);
        c.levels = QString(rows.size() + 1, QChar(1));
        m_folders.nextSerial = serial;
        // The flags are cleared after the setup's own appends, so that a set flag later speaks for
        // the command under test.
        m_texts.urlList.setChanged(false);
        m_texts.titleCache.setChanged(false);
        // The files were written directly through Qt, so path lookups remembered from before must
        // be forgotten. Tests that add or remove files after build() mostly do the same.
        platform::clearPathCache();
        g.CurRow = 0;
        g.CurCol = 0;
        m_view->refresh();
    }
    // Writes straight into the grid record without redrawing. The given selection replaces the old
    // one, with -1 for a selected row and 0 for others, and SelCount is kept equal to the number
    // of marks. The cursor row need not be in the selection.
    void cursor(int col, int row, const QList<int>& selected = {}) {
        grid::GridRec& g = m_view->rec();
        g.CurCol = col;
        g.CurRow = row;
        for (int r = 0; r < g.RowCount; ++r)
            g.Selected[size_t(r)] = selected.contains(r) ? -1 : 0;
        g.SelCount = int(selected.size());
    }
    // Answers are used up in the given order, one for a prompt, so a refused answer is followed by
    // the next. The two bare calls throw away what earlier commands recorded; what is read
    // afterwards belongs to this action.
    void run(const QString& action, const QStringList& answers) {
        dialogs::setNextInputAnswers(answers);
        platform::shownMessages();
        dialogs::inputRequests();
        m_actions.value(action)->trigger();
    }
    QStringList catalogueRow(int row) const { return m_texts.catalogue.rowCells(row); }
    // The grid and the catalogue hold separate copies of the cells. Comparing both finds a command
    // that updated one and left the other behind.
    QStringList listRow(int row) const {
        return {grid::GridCell(m_view->rec(), 0, row), grid::GridCell(m_view->rec(), 1, row),
                grid::GridCell(m_view->rec(), 2, row)};
    }
    // An unknown address gives an empty record, so the comparison fails on its value instead of
    // indexing with -1.
    catalogue::UrlRecord findAddress(const QString& address) const {
        const int i = m_texts.urlList.indexOfAddress(address);
        return i >= 0 ? m_texts.urlList.at(i) : catalogue::UrlRecord{};
    }
    QString urlAddress(int i) const { return m_texts.urlList.at(i).address; }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        platform::setMessageBoxTestMode(true);
    }

    void init() {
        m_window = std::make_unique<QWidget>();
        m_view = new grid::PageListView(nullptr, m_window.get());
        m_view->setGeometryPx(QRect(0, 0, 480, 164));
        m_view->layoutGrid(10, 15, 15);
        // The old actions were children of the window deleted in cleanup(), so their pointers must
        // not stay in the map.
        m_actions.clear();
        for (const QString& name : kActions)
            m_actions.insert(name, new QAction(name, m_window.get()));
        m_context = std::make_unique<app::WindowContext>(
            app::WindowContext{.core = m_core, .window = m_window.get(), .GRIDDISP = *m_view, .menus = &m_menus});
        // Made once the list, the actions and the context are ready, since it is driven through
        // them. No list presentation is passed here; the test for the sorted list makes its own
        // connector with one.
        m_connector = std::make_unique<app::EntryEditConnector>(*m_context, nullptr);
        m_window->resize(500, 200);
        m_window->show();
    }

    void cleanup() {
        // The connector is destroyed before the window, which owns the list and the actions it
        // works with.
        m_connector.reset();
        m_window.reset();
        // Answers a refusal left unused must not reach the next test's prompt.
        dialogs::setNextInputAnswers({});
        // The folder is emptied and made again under the same path, so a file left by one test
        // cannot cause a name clash in another, and m_dir remains usable.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void normaliseAddress_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected");
        // The scheme and the closing slash go, and the rest becomes lower case.
        QTest::newRow("scheme and slash") << "HTTP://Host.Example/Dir/"
                                          << ""
                                          << "host.example/dir";
        QTest::newRow("http: only") << "http:host/x"
                                    << ""
                                    << "host/x";
        // The last part looks like a page, so the file name takes its place, in lower case too.
        QTest::newRow("file replaces page") << "http://host/new/x.htm"
                                            << "A.HTM"
                                            << "host/new/a.htm";
        // "new" has no extension and counts as a folder, so the file name is appended instead of
        // replacing it.
        QTest::newRow("folder without page") << "host/new"
                                             << "b.html"
                                             << "host/new/b.html";
        // The copy number " (2)" is left out of the address, so "page (2).htm" gives "page.htm".
        // The replaced "x.shtml" counts as a page as well.
        QTest::newRow("numbered file") << "host/d/x.shtml"
                                       << "page (2).htm"
                                       << "host/d/page.htm";
    }
    void normaliseAddress() {
        QFETCH(QString, address);
        QFETCH(QString, file);
        QFETCH(QString, expected);
        QCOMPARE(pageops::NormaliseAddress(address, file), expected);
    }

    void renameKeepsExtensionFamilyAndUpdatesEveryList() {
        build({{QStringLiteral("Page"), QStringLiteral("host/dir/page.htm"), QStringLiteral("page.htm")},
               {QStringLiteral("Other"), QStringLiteral("host/dir/other.htm"), QStringLiteral("other.htm")}});
        cursor(2, 0);
        // The first answer changes the kind of file and is refused, the second clashes with
        // other.htm because case is ignored, and the third is trimmed and taken. Going from .htm
        // to .html is allowed.
        run(QStringLiteral("MENUREN"),
            {QStringLiteral("page.txt"), QStringLiteral("OTHER.htm"), QStringLiteral("  Renamed.html ")});
        QCOMPARE(platform::shownMessages(), QStringList({QStringLiteral("拡張子の変更はできません"),
                                                         QStringLiteral("同名のファイルが既に存在します")}));
        QCOMPARE(dialogs::inputRequests().value(0).title, QStringLiteral("ファイル名の変更"));
        QVERIFY(QFile::exists(hostPath(QStringLiteral("Renamed.html"))));
        QVERIFY(!QFile::exists(hostPath(QStringLiteral("page.htm"))));
        // The file name keeps the typed case, while the address takes it in lower case:
        // "Renamed.html" but "host/dir/renamed.html".
        const QStringList expected{QStringLiteral("Page"), QStringLiteral("host/dir/renamed.html"),
                                   QStringLiteral("Renamed.html")};
        QCOMPARE(listRow(0), expected);
        QCOMPARE(catalogueRow(0), expected);
        QCOMPARE(catalogueRow(1).value(2), QStringLiteral("other.htm"));
        QCOMPARE(m_texts.scan.scanList.at(0).path, QStringLiteral("\\Renamed.html"));
        // The other page keeps its place in the scan list; the rename changed an entry without
        // moving any.
        QCOMPARE(m_texts.scan.scanList.indexOfPath(QStringLiteral("\\other.htm")), 1);
        QCOMPARE(urlAddress(0), QStringLiteral("host/dir/renamed.html"));
        QVERIFY(m_texts.urlList.isChanged() && m_texts.scan.changed && m_texts.catalogue.changed);
    }

    void renameInASubfolderOfSavedPagesStaysInItsFolder() {
        build({{QStringLiteral("Deep"), QString(), QStringLiteral("source.html"), QStringLiteral("site/sub")},
               {QStringLiteral("Twin"), QString(), QStringLiteral("Other.html"), QStringLiteral("site")}});
        cursor(2, 0);
        // A name taken in the page's own folder is refused; one taken only elsewhere is not.
        writeHost(hostPath(QStringLiteral("site/sub/taken.html")), "x");
        run(QStringLiteral("MENUREN"), {QStringLiteral("taken.html"), QStringLiteral("Other.html")});
        QCOMPARE(platform::shownMessages(), QStringList{QStringLiteral("同名のファイルが既に存在します")});
        QVERIFY(QFile::exists(hostPath(QStringLiteral("site/sub/Other.html"))));
        QVERIFY(!QFile::exists(hostPath(QStringLiteral("site/sub/source.html"))));
        // Rules out a rename that resolves the bare name against the top of the view folder.
        QVERIFY(!QFile::exists(hostPath(QStringLiteral("Other.html"))));
        QCOMPARE(m_texts.scan.scanList.at(0).path, QStringLiteral("site\\sub\\Other.html"));
        // The row keeps showing the page's folder; only the name was asked for and changed.
        QCOMPARE(listRow(0).value(2), QStringLiteral("site\\sub\\Other.html"));
        QCOMPARE(dialogs::inputRequests().value(0).defaultText, QStringLiteral("source.html"));
    }

    void renameRefusals() {
        build({{QStringLiteral("Cached"), QStringLiteral("host/c.htm"), QStringLiteral("c.htm"),
                QStringLiteral("cache1")},
               {QStringLiteral("Numbered"), QStringLiteral("host/n.htm"), QStringLiteral("n (2).htm")},
               {QStringLiteral("No file"), QStringLiteral("host/none.htm"), QString()},
               {QStringLiteral("Plain"), QStringLiteral("host/p.htm"), QStringLiteral("p.htm")}});
        const QString refused =
            QStringLiteral("キャッシュ・フォルダー内のファイルや、括弧の付いたファイル名は変更できません");
        // Row 0 lies in a cache folder and row 1 has a bracketed number. Both are refused before
        // the prompt opens, so the queued answer is not used.
        for (int row : {0, 1}) {
            cursor(2, row);
            run(QStringLiteral("MENUREN"), {QStringLiteral("x.htm")});
            QCOMPARE(platform::shownMessages(), QStringList{refused});
            QVERIFY(dialogs::inputRequests().isEmpty());
        }
        // The count runs on over the whole process, so the checks below are relative to this
        // value.
        int beeps = platform::beepCount();
        cursor(2, 2);
        run(QStringLiteral("MENUREN"), {QStringLiteral("x.htm")});
        QCOMPARE(platform::beepCount(), beeps + 1);
        // F2 with two rows selected outside the address column only beeps.
        cursor(2, 3, {2, 3});
        // The signal is emitted without run(), so the recorded requests have to be emptied by hand
        // before looking for new ones.
        dialogs::inputRequests();
        emit m_view->renameRequested();
        QCOMPARE(platform::beepCount(), beeps + 2);
        QVERIFY(dialogs::inputRequests().isEmpty());
        // A file that went away meanwhile cannot be renamed: the lists keep its name.
        QVERIFY(QFile::remove(hostPath(QStringLiteral("p.htm"))));
        // The file was removed behind the path cache; clearing it makes the command meet the real
        // state of the disk.
        platform::clearPathCache();
        cursor(2, 3);
        run(QStringLiteral("MENUREN"), {QStringLiteral("q.htm")});
        QCOMPARE(platform::beepCount(), beeps + 3);
        QCOMPARE(listRow(3).value(2), QStringLiteral("p.htm"));
        // Index 2, not 3, because the row without a file has no scan entry.
        QCOMPARE(m_texts.scan.scanList.at(2).path, QStringLiteral("\\p.htm"));
        QVERIFY(!m_texts.catalogue.changed && !m_texts.scan.changed);
    }

    void renameRefusesNamesWindowsRefuses_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        const QString characters = QStringLiteral("ファイル名に ＼／：＊？＂＜＞｜ は使用できません");
        // Makes one data row for a character, with names such as "a:b.htm". The message shows the
        // characters in full-width form, but the ASCII ones are what is refused.
        for (QChar c : QStringLiteral("\\/:*?\"<>|"))
            QTest::newRow(qPrintable(QStringLiteral("character ") + c))
                << QStringLiteral("a%1b.htm").arg(c) << characters;
        // The backslash already refuses this name, so it gets the same message as the characters
        // above.
        QTest::newRow("leaves the folder") << QStringLiteral("..\\up.htm") << characters;
        const QString control = QStringLiteral("ファイル名に タブなどの制御文字は使用できません");
        QTest::newRow("tab") << QStringLiteral("a\tb.htm") << control;
        QTest::newRow("control") << QStringLiteral("a\x01b.htm") << control;
        // The character is joined on as a QChar because an escape \x7F in the literal would also
        // swallow the "b" after it as a hex digit.
        QTest::newRow("delete") << QStringLiteral("a") + QChar(0x7F) + QStringLiteral("b.htm") << control;
        // A trailing blank is missing from this table because the rename trims its answer;
        // fileNameRefusal_data covers it by calling the check directly.
        QTest::newRow("trailing dot") << QStringLiteral("p.htm.")
                                      << QStringLiteral("ファイル名の最後に 空白やピリオドは使用できません");
    }
    void renameRefusesNamesWindowsRefuses() {
        QFETCH(QString, name);
        QFETCH(QString, message);
        build({{QStringLiteral("Plain"), QStringLiteral("host/p.htm"), QStringLiteral("p.htm")}});
        cursor(2, 0);
        // The refusal asks again; a valid name after it is taken.
        run(QStringLiteral("MENUREN"), {name, QStringLiteral("q.htm")});
        QCOMPARE(platform::shownMessages(), QStringList{message});
        // One request for the refused name and one for the valid name after it.
        QCOMPARE(dialogs::inputRequests().size(), 2);
        QVERIFY(QFile::exists(hostPath(QStringLiteral("q.htm"))));
        // Comparing the whole folder listing also shows that the refused name left no file behind.
        QCOMPARE(QDir(hostPath(QString())).entryList(QDir::Files), QStringList{QStringLiteral("q.htm")});
        QCOMPARE(catalogueRow(0).value(2), QStringLiteral("q.htm"));
    }

    void fileNameRefusal_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refused");
        QTest::newRow("plain") << QStringLiteral("page.html") << false;
        QTest::newRow("blanks inside") << QStringLiteral("my page.htm") << false;
        // The full-width forms are ordinary characters in a file name, although the refusal
        // message prints them.
        QTest::newRow("full-width marks") << QStringLiteral("ａ＊？：.htm") << false;
        QTest::newRow("japanese") << QStringLiteral("日本語.htm") << false;
        QTest::newRow("trailing blank") << QStringLiteral("page.htm ") << true;
        // Refused although no forbidden character occurs in it: the name ends in a dot.
        QTest::newRow("only dots") << QStringLiteral("..") << true;
        QTest::newRow("line feed") << QStringLiteral("a\nb.htm") << true;
    }
    void fileNameRefusal() {
        QFETCH(QString, name);
        QFETCH(bool, refused);
        // An empty text means that the name is acceptable; otherwise the text is the message to
        // show.
        QCOMPARE(!pageops::fileNameRefusal(name).isEmpty(), refused);
    }

    void addressOfThreeRowsMovesThemUnderOneFolder() {
        build({{QStringLiteral("A"), QStringLiteral("old/a.htm"), QStringLiteral("a.htm"), QString(), u'0'},
               {QStringLiteral("B"), QStringLiteral("old/b.htm"), QStringLiteral("b.htm"), QString(), u'0'},
               {QStringLiteral("C"), QStringLiteral("old/c.htm"), QStringLiteral("c.htm"), QString(), u'0'}});
        // The cursor stands on row 2, outside the selection of rows 0 and 1, and yet three rows
        // move: the command takes the selected rows together with the cursor row.
        cursor(0, 2, {0, 1});
        // The scheme and the closing slash are dropped, the rest is put in lower case, and "x.htm"
        // gives way to the row's own file, so row 0 becomes "host/new/a.htm".
        run(QStringLiteral("MENUEMODU"), {QStringLiteral("HTTP://Host/New/x.htm/")});
        // The command moves the cursor from the title column to the address column, and it asks
        // once for the three rows.
        QCOMPARE(m_view->rec().CurCol, 1);
        QCOMPARE(dialogs::inputRequests().size(), 1);
        for (int r = 0; r < 3; ++r) {
            const QString expected = QStringLiteral("host/new/%1.htm").arg(QChar(u'a' + r));
            QCOMPARE(listRow(r).value(1), expected);
            QCOMPARE(catalogueRow(r).value(1), expected);
            QCOMPARE(urlAddress(r), expected);
            QCOMPARE(m_texts.urlList.at(r).firstMark, QChar(u' '));
            // A scan entry finds its URL record by number, so the two must still agree after the
            // edit.
            QCOMPARE(m_texts.scan.scanList.at(r).urlNumber, m_texts.urlList.at(r).number);
        }
        QVERIFY(platform::shownMessages().isEmpty());
    }

    void addressRefusals() {
        // The first row has a history mark, the second has an address but no URL record, and the
        // third shows an address whose page name differs from its file, which sets up the clash
        // below.
        build({{QStringLiteral("Hist"), QStringLiteral("host/h.htm"), QStringLiteral("h.htm"), QString(), u'1'},
               {QStringLiteral("Auto"), QStringLiteral("host/folder"), QString(), QString(), QChar(0)},
               {QStringLiteral("Used"), QStringLiteral("other/f.htm"), QStringLiteral("u.htm")},
               {QStringLiteral("Free"), QStringLiteral("host/f.htm"), QStringLiteral("f.htm")}});
        cursor(1, 0);
        run(QStringLiteral("MENUREN"), {QStringLiteral("host/z.htm")});
        QCOMPARE(platform::shownMessages(), QStringList{QStringLiteral("履歴の残っている ＵＲＬは変更できません")});
        QVERIFY(dialogs::inputRequests().isEmpty());
        cursor(1, 1);
        run(QStringLiteral("MENUREN"), {QStringLiteral("host/z.htm")});
        QCOMPARE(platform::shownMessages(), QStringList{QStringLiteral("自動挿入された ＵＲＬは変更できません")});
        // Moving f.htm to "other/", where the list already shows an address other/f.htm.
        cursor(1, 3);
        // The typed "x.htm" is replaced by the row's own "f.htm", so the clash is with
        // "other/f.htm" and the message names that address.
        run(QStringLiteral("MENUREN"), {QStringLiteral("other/x.htm")});
        QCOMPARE(platform::shownMessages(), QStringList{QStringLiteral("URL: other/f.htmは、既に使われています。") +
                                                        u'\n' + QStringLiteral("別のＵＲＬを指定して下さい。")});
        QCOMPARE(listRow(3).value(1), QStringLiteral("host/f.htm"));
        QVERIFY(!m_texts.catalogue.changed);

        // A record no row shows but a scanned file is tied to is still taken.
        const int tied = m_texts.urlList.append(QStringLiteral("Tied"), QStringLiteral("tied/f.htm"), u' ');
        // The tie is the URL number alone. No list row shows this file or the address.
        m_texts.scan.scanList.append(QStringLiteral("\\elsewhere.htm"), 90, m_texts.urlList.at(tied).number);
        cursor(1, 3);
        run(QStringLiteral("MENUREN"), {QStringLiteral("tied/x.htm")});
        // This message has no blank after "URL:", unlike the one for an address the list shows, so
        // the comparison also tells which of the two checks refused.
        QCOMPARE(platform::shownMessages(), QStringList{QStringLiteral("URL:tied/f.htmは、既に使われています。") +
                                                        u'\n' + QStringLiteral("別のＵＲＬを指定して下さい。")});
        // One that nothing shows or uses gives way to the moved row's record.
        m_texts.urlList.append(QStringLiteral("Stray"), QStringLiteral("free/f.htm"), u' ');
        // Counted with the stray record included, so the drop by one below is that record going
        // away.
        const int before = m_texts.urlList.size();
        // The closing slash marks a folder, and the row's own file name completes the address to
        // "free/f.htm".
        run(QStringLiteral("MENUREN"), {QStringLiteral("free/")});
        QVERIFY(platform::shownMessages().isEmpty());
        QCOMPARE(listRow(3).value(1), QStringLiteral("free/f.htm"));
        QCOMPARE(m_texts.urlList.size(), before - 1);
        // The title shows which record survived: the moved row's, not the stray one.
        QCOMPARE(findAddress(QStringLiteral("free/f.htm")).title, QStringLiteral("Free"));
    }

    void titleWithoutIe3ChecksWritesPageAndRenamesShortcut() {
        build({{QStringLiteral("Old Title"), QStringLiteral("host/p.htm"), QStringLiteral("p.htm")},
               {QStringLiteral("Taken"), QStringLiteral("host/t.htm"), QStringLiteral("t.htm")}});
        // The shortcut carries a copy number after the old title. It must still be recognised as
        // this page's and be renamed to "New.URL". The .txt file beside it has the same title but
        // is no shortcut.
        writeHost(m_dir.path() + QStringLiteral("/history/Old Title (2).URL"),
                  "[InternetShortcut]\r\nURL=http://host/p.htm\r\n");
        writeHost(m_dir.path() + QStringLiteral("/history/Old Title.txt"), "x");
        platform::clearPathCache();
        cursor(0, 0);
        // The first answer holds a forbidden character, the second equals the other row's title
        // when case is ignored, and the third is trimmed to "New".
        run(QStringLiteral("MENUREN"), {QStringLiteral("a/b"), QStringLiteral("TAKEN"), QStringLiteral(" New ")});
        QCOMPARE(
            platform::shownMessages(),
            QStringList({QStringLiteral("タイトルに、：￥｜／，；．＜＞？＊\"　の各文字は使用しないで下さい。"),
                         QStringLiteral(
                             "このタイトルは他のホームページで既に使用されています。　別のタイトルをつけて下さい")}));
        // Only the text inside the title element differs from the page build() wrote.
        QCOMPARE(readHost(hostPath(QStringLiteral("p.htm"))),
                 QByteArray("<html><head><title>New</title></head>body</html>"));
        QCOMPARE(listRow(0).value(0), QStringLiteral("New"));
        QCOMPARE(catalogueRow(0).value(0), QStringLiteral("New"));
        QCOMPARE(m_texts.urlList.at(0).title, QStringLiteral("New"));
        QCOMPARE(m_texts.titleCache.cachedTitle(QStringLiteral("p.htm")),
                 std::optional<QString>(QStringLiteral("New")));
        QVERIFY(m_texts.titleCache.isChanged());
        QVERIFY(QFile::exists(m_dir.path() + QStringLiteral("/history/New.URL")));
        QVERIFY(!QFile::exists(m_dir.path() + QStringLiteral("/history/Old Title (2).URL")));
    }

    // A title read from a page may hold separators; the shortcut that its name would reach lies
    // outside the history folder or in a folder below it, and stays where it is.
    void titleWithSeparatorsMovesNoShortcut_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shortcut"); // host path below the temporary folder
        QTest::newRow("backslash") << QStringLiteral("sub\\p") << QStringLiteral("history/sub/p.URL");
        QTest::newRow("slash") << QStringLiteral("sub/p") << QStringLiteral("history/sub/p.URL");
        QTest::newRow("parent") << QStringLiteral("..\\outside") << QStringLiteral("outside.URL");
    }
    void titleWithSeparatorsMovesNoShortcut() {
        QFETCH(QString, title);
        QFETCH(QString, shortcut);
        build({{title, QStringLiteral("host/p.htm"), QStringLiteral("p.htm")}});
        writeHost(m_dir.path() + u'/' + shortcut, "[InternetShortcut]\r\nURL=http://host/p.htm\r\n");
        platform::clearPathCache();
        cursor(0, 0);
        // The title edit itself goes through. Only the shortcut must be left alone, so neither a
        // move nor a new "New.URL" may follow from it.
        run(QStringLiteral("MENUREN"), {QStringLiteral("New")});
        QCOMPARE(listRow(0).value(0), QStringLiteral("New"));
        QVERIFY(QFile::exists(m_dir.path() + u'/' + shortcut));
        QVERIFY(!QFile::exists(m_dir.path() + QStringLiteral("/history/New.URL")));
        QFile::remove(m_dir.path() + u'/' + shortcut);
    }

    void titleRoundTripThroughThePage_data() {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("element");
        const QByteArray sjisBody("<body>\x93\xfa\x96\x7b</body>"); // 日本 in Shift_JIS
        // Characters Shift_JIS cannot hold are written as decimal references: é is 233, the emoji
        // U+1F600 is 128512 and ¥ is 165. The ampersand is escaped, and the Japanese text stays as
        // bytes of the page's encoding.
        QTest::newRow("declared Shift_JIS")
            << QByteArray("<html><head><meta charset=\"Shift_JIS\"><title>Old</title></head>") + sjisBody
            << QByteArray("<title>caf&#233; &#128512; &amp; \x93\xfa\x96\x7b &#165;</title>");
        // Nothing names the encoding here, and the result must be the same, so the body's bytes
        // have to decide it.
        QTest::newRow("undeclared Shift_JIS")
            << QByteArray("<html><head><title>Old</title></head>") + sjisBody
            << QByteArray("<title>caf&#233; &#128512; &amp; \x93\xfa\x96\x7b &#165;</title>");
        // UTF-8 can hold the typed characters, so only the ampersand is escaped.
        QTest::newRow("UTF-8") << QByteArray("<html><head><title>Old</title></head><body>\xe6\x97\xa5</body>")
                               << QStringLiteral("<title>café 😀 &amp; 日本 ¥</title>").toUtf8();
    }
    void titleRoundTripThroughThePage() {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, element);
        build({{QStringLiteral("Old"), QStringLiteral("host/p.htm"), QStringLiteral("p.htm")}});
        writeHost(hostPath(QStringLiteral("p.htm")), head);
        const QString typed = QStringLiteral("café 😀 & 日本 ¥");
        cursor(0, 0);
        run(QStringLiteral("MENUEMODT"), {typed});
        QVERIFY(platform::shownMessages().isEmpty());
        const QByteArray written = readHost(hostPath(QStringLiteral("p.htm")));
        QVERIFY2(written.contains(element), written.constData());
        // The old element is 18 bytes long, so the page may differ in size by the new element's
        // length less 18. Any other growth or loss would show here.
        QCOMPARE(written.size(), head.size() - int(strlen("<title>Old</title>")) + element.size());
        // Reading the page back must undo both the references and the encoding and give exactly
        // what was typed.
        QCOMPARE(catalogue::titleOfHead(written, false), typed);
        QCOMPARE(catalogueRow(0).value(0), typed);
    }

    void pastedSeparatorsBecomeBlanks_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("stored");
        // Control characters inside the text become blanks, and the blank made from the closing
        // tab is trimmed away. The literal is split after \x02 and \x7f because B and E would
        // otherwise be read as further hex digits.
        QTest::newRow("title") << "MENUEMODT" << 0
                               << QStringLiteral("A\x02"
                                                 "B\rC\nD\x7f"
                                                 "E\t")
                               << QStringLiteral("A B C D E");
        // The blanks stay inside the folder part, and the typed "x.htm" is replaced by the row's
        // file "p.htm".
        QTest::newRow("address") << "MENUEMODU" << 1 << QStringLiteral("host/\x08new\r/x.htm")
                                 << QStringLiteral("host/ new /p.htm");
    }
    void pastedSeparatorsBecomeBlanks() {
        QFETCH(QString, action);
        QFETCH(int, column);
        QFETCH(QString, answer);
        QFETCH(QString, stored);
        build({{QStringLiteral("Old"), QStringLiteral("host/p.htm"), QStringLiteral("p.htm"), QString(), u'0'},
               {QStringLiteral("Next"), QStringLiteral("host/n.htm"), QStringLiteral("n.htm")}});
        cursor(0, 0);
        run(action, {answer});
        QCOMPARE(listRow(0).value(column), stored);
        // The row text keeps its cells: nothing typed stands as a separator in it.
        QCOMPARE(catalogueRow(0).size(), 3);
        QCOMPARE(catalogueRow(0).value(column), stored);
        // The row after the edited one must be unharmed: a separator stored in row 0 would shift
        // the cells or rows behind it.
        QCOMPARE(catalogueRow(1), listRow(1));
        QCOMPARE(column == 0 ? m_texts.urlList.at(0).title : m_texts.urlList.at(0).address, stored);
    }

    void titleMarkup_data() {
        QTest::addColumn<QString>("title");
        // The encoding travels as an int, a type QTest can already store, and the test casts it
        // back to the enum.
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QString>("markup");
        const int sjis = int(platform::Encoding::Windows31J);
        QTest::newRow("markup characters") << QStringLiteral("a<b>&c") << sjis << QStringLiteral("a&lt;b&gt;&amp;c");
        // Half-width kana exist in this encoding, so they are written as they are and not as
        // references.
        QTest::newRow("Japanese stays") << QStringLiteral("日本ｶﾅ") << sjis << QStringLiteral("日本ｶﾅ");
        // Latin-1 has é but no emoji, so one character stays and the other becomes a reference.
        QTest::newRow("emoji in Latin-1")
            << QStringLiteral("é😀") << int(platform::Encoding::Latin1) << QStringLiteral("é&#128512;");
        QTest::newRow("EUC-JP") << QStringLiteral("é日") << int(platform::Encoding::EucJp)
                                << QStringLiteral("&#233;日");
        // UTF-16 can hold both characters, which leaves only the markup character to escape.
        QTest::newRow("UTF-16") << QStringLiteral("é😀<") << int(platform::Encoding::Utf16LE)
                                << QStringLiteral("é😀&lt;");
    }
    void titleMarkup() {
        QFETCH(QString, title);
        QFETCH(int, encoding);
        QFETCH(QString, markup);
        QCOMPARE(pageops::titleMarkup(title, platform::Encoding(encoding)), markup);
    }

    void titleWithIe3KeepsFileAndSetsCacheOfPath() {
        build({{QStringLiteral("Old"), QStringLiteral("host/p.htm"), QStringLiteral("p.htm")},
               {QStringLiteral("Old"), QStringLiteral("host/q.htm"), QStringLiteral("q.htm")}},
              true);
        // Read from p.htm but compared with q.htm below. That works because build() writes the
        // same bytes for two pages with the same title.
        const QByteArray before = readHost(hostPath(QStringLiteral("p.htm")));
        cursor(0, 1);
        // With the IE3 flag set, the slash in the title and the shared old title bring no message,
        // and the page file is not rewritten.
        run(QStringLiteral("MENUEMODT"), {QStringLiteral("a/b")});
        QVERIFY(platform::shownMessages().isEmpty());
        QCOMPARE(readHost(hostPath(QStringLiteral("q.htm"))), before);
        QCOMPARE(m_texts.titleCache.cachedTitle(QStringLiteral("q.htm")),
                 std::optional<QString>(QStringLiteral("a/b")));
        // Both rows had the title "Old". The unchanged entry shows that the cache is updated by
        // path and not by title.
        QCOMPARE(m_texts.titleCache.cachedTitle(QStringLiteral("p.htm")),
                 std::optional<QString>(QStringLiteral("Old")));
        QCOMPARE(catalogueRow(1).value(0), QStringLiteral("a/b"));
    }

    void pageWithoutTitleElementGetsOneBeforeHead() {
        build({{QStringLiteral("T"), QStringLiteral("host/p.htm"), QStringLiteral("p.htm")}});
        // The length is given because a plain C string would end at the zero byte: 20 bytes before
        // it, the zero, and 4 after it make 25.
        writeHost(hostPath(QStringLiteral("p.htm")), QByteArray("<HTML><HEAD></HEAD>x\0tail", 25));
        cursor(0, 0);
        run(QStringLiteral("MENUEMODT"), {QStringLiteral("Neu")});
        // A zero byte is part of the page: what follows it stays.
        QCOMPARE(readHost(hostPath(QStringLiteral("p.htm"))),
                 QByteArray("<HTML><title>Neu</title><HEAD></HEAD>x\0tail", 43));
    }

    void copyCommands() {
        build({{QStringLiteral("  Title "), QStringLiteral("host/p.htm"), QStringLiteral("p.htm")}});
        // The cursor is in the file column. MENUECPYT and MENUECPYU still copy the title, trimmed,
        // and the address, whereas MENUCOP gives the cell under the cursor.
        cursor(2, 0);
        m_actions.value(QStringLiteral("MENUECPYT"))->trigger();
        QCOMPARE(platform::clipboardText(), QStringLiteral("Title"));
        m_actions.value(QStringLiteral("MENUECPYU"))->trigger();
        QCOMPARE(platform::clipboardText(), QStringLiteral("host/p.htm"));
        m_actions.value(QStringLiteral("MENUCOP"))->trigger();
        QCOMPARE(platform::clipboardText(), QStringLiteral("p.htm"));
    }

    void readTitlesAgain() {
        build({{QStringLiteral("Stale"), QStringLiteral("host/dir/notitle.htm"), QStringLiteral("notitle.htm")},
               {QStringLiteral("Kept"), QStringLiteral("host/k.htm"), QString()}});
        // Replaces the page build() wrote, whose title element would otherwise be found.
        writeHost(hostPath(QStringLiteral("notitle.htm")), "<html>no title</html>");
        cursor(0, 0);
        // Nothing is selected, and the cursor row does not stand in for a selection here as it
        // does for other commands.
        run(QStringLiteral("MENUERTIT"), {});
        QCOMPARE(platform::shownMessages(), QStringList{QStringLiteral("タイトルを読み直したい行を 選択して下さい")});
        // A selection in which no row has a file gets a message of its own.
        cursor(0, 1, {1});
        run(QStringLiteral("MENUERTIT"), {});
        QCOMPARE(platform::shownMessages(), QStringList{QStringLiteral("HTMLファイルが存在しません")});
        // With one usable page in the selection the command runs silently, and the row without a
        // file keeps its title.
        cursor(0, 0, {0, 1});
        run(QStringLiteral("MENUERTIT"), {});
        QVERIFY(platform::shownMessages().isEmpty());
        // For a page without a title the list shows the file name, while the URL list and the
        // title cache store an empty title.
        QCOMPARE(listRow(0).value(0), QStringLiteral("notitle.htm"));
        QCOMPARE(catalogueRow(0).value(0), QStringLiteral("notitle.htm"));
        QCOMPARE(m_texts.urlList.at(0).title, QString());
        QCOMPARE(m_texts.titleCache.cachedTitle(QStringLiteral("notitle.htm")), std::optional<QString>(QString()));
        QCOMPARE(listRow(1).value(0), QStringLiteral("Kept"));
    }

    void addAddressRefusedWhileSorted() {
        build({{QStringLiteral("B"), QStringLiteral("host/b.htm"), QStringLiteral("b.htm")},
               {QStringLiteral("A"), QStringLiteral("host/a.htm"), QStringLiteral("a.htm")}});
        std::array<int, 10> colours{};
        bool colouring = false;
        QuietHost host;
        // The presentation is given pointers to these locals and the host, so they are declared
        // before it and outlive it.
        presentation::ListPresentation shown({&m_view->rec(), &m_texts.catalogue, &colours, &colouring, nullptr}, host);
        // The first sort button switches the list to mode 1, the state in which adding must be
        // refused.
        shown.pressSortButton(0, false);
        QCOMPARE(shown.sortMode(), 1);
        auto* add = new QAction(m_window.get());
        // A separate menu bar with its own action keeps the connector from init() out of this
        // test, so a single connector answers the trigger.
        app::MenuBar addOnly;
        addOnly.actions.insert(QStringLiteral("MENUEADD"), add);
        app::WindowContext context{.core = m_core, .window = m_window.get(), .GRIDDISP = *m_view, .menus = &addOnly};
        app::EntryEditConnector sorted(context, &shown);
        // run() would trigger the action in m_actions, so the answers are queued and the records
        // emptied by hand.
        dialogs::setNextInputAnswers({QStringLiteral("site/new.htm")});
        dialogs::inputRequests();
        platform::shownMessages();
        add->trigger();
        QCOMPARE(platform::shownMessages(), QStringList{QStringLiteral("ソート表示をオフにして下さい")});
        // The refusal comes before the prompt, so the queued address is not asked for.
        QVERIFY(dialogs::inputRequests().isEmpty());
        QCOMPARE(m_view->rec().RowCount, 2);
    }

    void addAddress() {
        build({{QStringLiteral("Page"), QStringLiteral("host/p.htm"), QStringLiteral("p.htm")}});
        // A record no row shows (its page is gone) lends its title and gives way.
        m_texts.urlList.append(QStringLiteral("Remembered"), QStringLiteral("gone/r.htm"), u' ');
        // Takes the title "new-000", so the first entry without a remembered title has to be named
        // "new-001".
        m_texts.urlList.append(QStringLiteral("new-000"), QStringLiteral("elsewhere/x.htm"), u' ');
        // The first address is shown by row 0 and is refused; the prompt then takes the second,
        // whose upper-case letters are kept.
        run(QStringLiteral("MENUEADD"), {QStringLiteral("host/p.htm"), QStringLiteral("Site/A.htm")});
        QCOMPARE(platform::shownMessages(),
                 QStringList{QStringLiteral("このＵＲＬは既に使われています。　別のＵＲＬを指定して下さい。")});
        run(QStringLiteral("MENUEADD"), {QStringLiteral("gone/r.htm")});
        const grid::GridRec& g = m_view->rec();
        QCOMPARE(g.RowCount, 3);
        QCOMPARE(listRow(1), QStringList({QStringLiteral("new-001"), QStringLiteral("Site/A.htm"), QString()}));
        QCOMPARE(listRow(2), QStringList({QStringLiteral("Remembered"), QStringLiteral("gone/r.htm"), QString()}));
        QCOMPARE(catalogueRow(2), listRow(2));
        QCOMPARE(m_texts.catalogue.rowCount(), 3);
        // The added row gets state 16 in the catalogue and the same value as its mark in the grid.
        QCOMPARE(m_texts.catalogue.states.at(2), QChar(16));
        // The same value build() gives to a row without a file.
        QCOMPARE(m_texts.catalogue.fileSerials.at(2), 32000);
        QCOMPARE(m_texts.catalogue.order.at(2), 2);
        QCOMPARE(g.markOf(2), 16);
        QCOMPARE(g.CurRow, 2);
        // Counts the records for the address, since a lookup would find the first and hide a
        // duplicate.
        int records = 0;
        for (const catalogue::UrlRecord& r : m_texts.urlList.records())
            records += r.address == u"gone/r.htm" ? 1 : 0;
        QCOMPARE(records, 1);
        // The entry is the last one, so the old record was replaced by a new one at the end, with
        // the title carried over.
        const catalogue::UrlRecord last = m_texts.urlList.at(m_texts.urlList.size() - 1);
        QCOMPARE(last.title, QStringLiteral("Remembered"));
        QCOMPARE(last.origin, QChar(u'1'));
        QCOMPARE(last.firstMark, QChar(u'0'));
    }

    void addAddressStoresItWithoutHttp() {
        // "http://" is taken off (Connect puts it back); other schemes and the case stay.
        const QList<std::pair<QString, QString>> typed = {
            {QStringLiteral("http://new.example/a.htm"), QStringLiteral("new.example/a.htm")},
            {QStringLiteral(" HTTP://Up.example/B.htm "), QStringLiteral("Up.example/B.htm")},
            {QStringLiteral("https://safe.example/c.htm"), QStringLiteral("https://safe.example/c.htm")},
        };
        // Starts from an empty list, so the first address also covers adding without existing
        // rows. The later ones are added below it.
        build({});
        for (const auto& [answer, stored] : typed) {
            run(QStringLiteral("MENUEADD"), {answer});
            // The new entry is appended, so it is the last row of the list and, on the next line,
            // the last URL record.
            QCOMPARE(listRow(m_view->rec().RowCount - 1).value(1), stored);
            QCOMPARE(m_texts.urlList.records().last().address, stored);
        }
    }
};

QTEST_MAIN(EntryEditTest)
#include "EntryEditTest.moc"
