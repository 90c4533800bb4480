// The generated pages' connection to the main window: the menu commands MENUMPIC0..2, MENUMLNK
// and MENUSELL on a real page list, through the display connector's console and state. The
// shell's open action is logged to a file (QUILB_SHELL_LOG).

#include "app/commands/GeneratedPagesConnector.h"
#include "app/MenuBar.h"
#include "app/WindowContext.h"
#include "app/commands/DisplayConnector.h"
#include "dialogs/FolderComboBox.h"
#include "catalogue/BrowserCacheView.h"
#include "catalogue/CatalogueTexts.h"
#include "catalogue/FolderState.h"
#include "grid/GridInput.h"
#include "grid/GridPaint.h"
#include "grid/PageListView.h"
#include "grid/RowStore.h"
#include "platform/Desktop.h"
#include "platform/FileSystem.h"
#include "util/Paths.h"

#include <QAction>
#include <QApplication>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace grid;

// Runs each menu command against a window, page list and connectors that init() builds anew and
// cleanup() tears down. The temporary folder, m_core and m_menus live as long as the test object,
// so whatever a test puts into them is still there for the next one unless it is undone.
class GeneratedPagesConnectorTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // One opened path per line; init() deletes the file, so its content belongs to the running
    // test.
    QString m_log;
    // The combo boxes and m_view are children of m_window, which deletes them; the raw pointers
    // hold good from init() to cleanup().
    dialogs::FolderComboBox* m_views = nullptr;
    dialogs::FolderComboBox* m_destinations = nullptr;
    std::unique_ptr<QWidget> m_window;
    PageListView* m_view = nullptr;
    app::ProgramCore m_core;
    app::MenuBar m_menus;
    std::unique_ptr<app::WindowContext> m_context; // made in init(), over that test's page list
    // These references are bound in declaration order, so m_menus and m_core have to stay above
    // them.
    QHash<QString, QAction*>& m_actions = m_menus.actions;
    catalogue::FolderState& m_folders = m_core.folders;
    catalogue::CatalogueTexts& m_texts = m_core.texts;
    QString& m_windows = m_core.state.windowsFolder;
    std::unique_ptr<app::DisplayConnector> m_display;
    std::unique_ptr<app::GeneratedPagesConnector> m_pages;

    QStringList shellLog() const {
        QFile f(m_log);
        // A log that does not exist yet means that nothing was opened, so it reads as an empty
        // list.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    QString win(const QString& relative) const { return platform::windowsPath(m_dir.path() + u'/' + relative); }
    // The name must be one of those init() registers: for an unknown one the hash returns a null
    // pointer, which is used at once.
    void trigger(const char* name) { m_actions.value(QString::fromLatin1(name))->trigger(); }

private slots:
    void initTestCase() {
        platform::setMessageBoxTestMode(true);
        QVERIFY(m_dir.isValid());
        for (const char* folder : {"view", "prog/TEMP", "WINDOWS/Favorites"})
            QDir(m_dir.path()).mkpath(QString::fromLatin1(folder));
        m_folders.viewFolder = win(QStringLiteral("view"));
        m_folders.programFolder = win(QStringLiteral("prog"));
        m_folders.tempFolder = win(QStringLiteral("prog/TEMP"));
        m_windows = win(QStringLiteral("WINDOWS"));
        m_log = m_dir.path() + QStringLiteral("/shell.log");
        qputenv("QUILB_SHELL_LOG", m_log.toLocal8Bit());
        QVERIFY(platform::writeFile(util::JoinPath(m_folders.viewFolder, QStringLiteral("pic.gif")), "GIF89a"));
    }
    void cleanupTestCase() { qunsetenv("QUILB_SHELL_LOG"); }

    void init() {
        QFile::remove(m_log);
        // The result is dropped on purpose: linkPageMenusBuildAndSelectAgain() counts exactly one
        // message, so those of earlier tests must not be waiting.
        platform::shownMessages();
        m_window = std::make_unique<QWidget>();
        m_view = new PageListView(nullptr, m_window.get());
        auto* bar = new QScrollBar(Qt::Vertical, m_window.get());
        m_view->attachScrollBar(bar);
        GridRec& r = m_view->rec();
        r.ColCount = 3;
        r.ColWidthTw = {1515, 1500, 1500};
        r.MultiSelect = true;
        GridClear(r);
        // Cells are separated by QChar(2): row 1 reads Title 1, host/p1.htm, p1.htm. The MENUSELL
        // check relies on that second cell.
        for (int i = 0; i < 3; ++i)
            GridAddRow(r, QStringLiteral("Title %1").arg(i) + QChar(2) + QStringLiteral("host/p%1.htm").arg(i) +
                              QChar(2) + QStringLiteral("p%1.htm").arg(i));
        m_view->setGeometryPx(QRect(0, 0, 302, 10 * 16 + 4));
        r.RowHeight = 0;
        GridLayoutGeometry(r, 160, 14, 10, 15, 15);
        m_view->layoutGrid(10, 15, 15);
        GridAttachScroll(r, bar, m_view);

        // The old actions died with the last window, so their pointers must go. The new ones have
        // to be in the hash before m_pages is built, since no later step in init() connects them.
        m_actions.clear();
        for (const char* name : {"MENUMPIC0", "MENUMPIC1", "MENUMPIC2", "MENUMLNK", "MENUSELL"})
            m_actions.insert(QString::fromLatin1(name), new QAction(m_window.get()));
        m_views = new dialogs::FolderComboBox(dialogs::FolderComboBox::Role::ViewFolders, m_window.get());
        m_views->selectEntry(m_views->addEntry(m_folders.viewFolder));
        m_destinations = new dialogs::FolderComboBox(dialogs::FolderComboBox::Role::Destinations, m_window.get());
        m_context = std::make_unique<app::WindowContext>(
            app::WindowContext{.core = m_core, .window = m_window.get(), .GRIDDISP = *m_view, .menus = &m_menus});
        m_context->CACLST = m_views;
        m_context->DIRLST = m_destinations;
        m_display = std::make_unique<app::DisplayConnector>(*m_context, nullptr);
        m_pages = std::make_unique<app::GeneratedPagesConnector>(*m_context, *m_display);
        m_window->resize(400, 400);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // A widget reports hasFocus() only in an active window, and the image list test checks the
        // focus of the destination box.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }
    // The connectors go first because they were built over the window's list and boxes, which
    // m_window deletes.
    void cleanup() {
        m_pages.reset();
        m_display.reset();
        m_window.reset();
    }

    void imageListMenusBuildTheirPages() {
        // Triggering 2 before 0 shows that the digit in the file name comes from the command and
        // that the log keeps the order of the opens.
        trigger("MENUMPIC2");
        trigger("MENUMPIC0");
        const QStringList expected = {util::JoinPath(m_folders.viewFolder, QStringLiteral("画像リスト2.htm")),
                                      util::JoinPath(m_folders.viewFolder, QStringLiteral("画像リスト0.htm"))};
        QCOMPARE(shellLog(), expected);
        QVERIFY(platform::findEntry(expected.at(0)).has_value());

        // An empty CACLST beeps and sends the user to the destination box.
        const int beeps = platform::beepCount();
        m_views->clearEntries();
        trigger("MENUMPIC1");
        QCOMPARE(platform::beepCount(), beeps + 1);
        QTRY_VERIFY(m_destinations->hasFocus());
        QCOMPARE(shellLog().size(), 2);
    }

    void aBrowserCacheViewListsItsPicturesInTheTemporaryFolder() {
        const QString capture = platform::windowsPath(
            QStringLiteral(QUILB_TEST_DATA "/catalogue/browser-caches/chromium-simple/Cache_Data"));
        QStringList warnings;
        const std::optional<catalogue::BrowserCacheCatalogue> view = catalogue::openBrowserCacheView(capture, warnings);
        QVERIFY(view.has_value());
        m_core.texts.browserCache = std::make_shared<const catalogue::BrowserCacheCatalogue>(*view);
        m_views->selectEntry(m_views->addEntry(capture));

        trigger("MENUMPIC0");

        // The selected folder holds the browser's own files, so page and pictures are expected
        // below the temporary folder, and the capture must stay without a list page.
        const QString pictures = util::JoinPath(m_folders.tempFolder, QStringLiteral("キャッシュの画像"));
        QCOMPARE(shellLog(), QStringList{util::JoinPath(pictures, QStringLiteral("画像リスト0.htm"))});
        for (const char* name : {"red.png", "blue.png"})
            QVERIFY2(platform::findEntry(util::JoinPath(pictures, QString::fromLatin1(name))).has_value(), name);
        QVERIFY(!platform::findEntry(util::JoinPath(capture, QStringLiteral("画像リスト0.htm"))).has_value());
        // m_core outlives the test; left set, the catalogue would still be there for the next one.
        m_core.texts.browserCache.reset();
    }

    void linkPageMenusBuildAndSelectAgain() {
        GridRec& r = m_view->rec();
        r.Selected[1] = -1;
        trigger("MENUMLNK");
        const QString linkPage = util::JoinPath(m_folders.programFolder, QStringLiteral("◆訪問◆.htm"));
        QCOMPARE(shellLog(), QStringList{linkPage});
        QVERIFY(platform::findEntry(util::JoinPath(m_windows, QStringLiteral("Favorites\\ ◆今日の訪問予定◆.URL"))));
        QCOMPARE(platform::shownMessages().size(), 1);

        // Clearing the selection and putting the cursor on row 0 make the result visible: the
        // appended record carries the address of row 1, so MENUSELL must select row 1 and move the
        // cursor there.
        GridClearSelection(r, m_view->surface());
        m_texts.urlList.append(QString(), QStringLiteral("host/p1.htm"), u'1');
        r.CurRow = 0;
        trigger("MENUSELL");
        QVERIFY(r.isSelected(1));
        QVERIFY(!r.isSelected(0));
        QCOMPARE(r.CurRow, 1);
    }
};

QTEST_MAIN(GeneratedPagesConnectorTest)
#include "GeneratedPagesConnectorTest.moc"
