// The display's connection to the main window's controls: DSPBTN's two mouse buttons, the menu
// commands MENUDDSP and MENUDURL, and Enter in the page list. The shell's open action is logged
// to a file (QUILB_SHELL_LOG).

#include "app/MenuBar.h"
#include "app/WindowContext.h"
#include "app/commands/DisplayConnector.h"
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
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace grid;

// Sets up a three-row page list, a button and two menu actions before a test, joins them to a
// DisplayConnector through a WindowContext, and drives them with simulated clicks, triggers and a
// key press. What the commands opened is judged by reading the log back. The temporary folder and
// the log path last for the whole run, while init() rebuilds the widgets and the texts. The grid
// and the catalogue are filled with the same cells, and the connector is made last because it
// takes the finished context and the button.
class DisplayConnectorTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_log;
    std::unique_ptr<QWidget> m_window;
    PageListView* m_view = nullptr;
    QPushButton* m_button = nullptr;
    app::ProgramCore m_core;
    app::MenuBar m_menus;
    std::unique_ptr<app::WindowContext> m_context; // made in init(), over that test's page list
    // Refers into m_menus, as the next two refer into m_core, so these members have to stay
    // declared below the objects they name.
    QHash<QString, QAction*>& m_actions = m_menus.actions;
    catalogue::FolderState& m_folders = m_core.folders;
    catalogue::CatalogueTexts& m_texts = m_core.texts;
    std::unique_ptr<app::DisplayConnector> m_connector;

    // A log that does not exist yet reads as an empty list. Empty pieces are dropped, so a newline
    // at the end adds no entry.
    QStringList shellLog() const {
        QFile f(m_log);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    QString inView(const QString& name) const { return util::JoinPath(m_folders.viewFolder, name); }

private slots:
    void initTestCase() {
        platform::setMessageBoxTestMode(true);
        QVERIFY(m_dir.isValid());
        QDir(m_dir.path()).mkpath(QStringLiteral("view"));
        m_folders.viewFolder = platform::windowsPath(m_dir.path() + QStringLiteral("/view"));
        m_log = m_dir.path() + QStringLiteral("/shell.log");
        qputenv("QUILB_SHELL_LOG", m_log.toLocal8Bit());
    }
    void cleanupTestCase() { qunsetenv("QUILB_SHELL_LOG"); }

    void init() {
        // The tests compare exact entries and counts, so lines of an earlier test must not remain.
        QFile::remove(m_log);
        m_window = std::make_unique<QWidget>();
        m_view = new PageListView(nullptr, m_window.get());
        auto* bar = new QScrollBar(Qt::Vertical, m_window.get());
        m_view->attachScrollBar(bar);
        m_button = new QPushButton(QStringLiteral("表示"), m_window.get());
        m_button->setGeometry(320, 360, 60, 24);
        GridRec& r = m_view->rec();
        r.ColCount = 3;
        r.ColWidthTw = {1515, 1500, 1500};
        r.MultiSelect = true;
        GridClear(r);
        m_texts.catalogue.clear();
        for (int i = 0; i < 3; ++i) {
            // Row 1, for example, holds "Title 1", "host/p1.htm" and "p1.htm", parted by QChar(2).
            // The catalogue's text puts QChar(8) before a row; the grid takes the cells without
            // it.
            const QString cells = QStringLiteral("Title %1").arg(i) + QChar(2) + QStringLiteral("host/p%1.htm").arg(i) +
                                  QChar(2) + QStringLiteral("p%1.htm").arg(i);
            GridAddRow(r, cells);
            m_texts.catalogue.rowText += QChar(8) + cells;
            m_texts.catalogue.levels += QChar(2);
        }
        m_view->setGeometryPx(QRect(0, 0, 302, 10 * 16 + 4));
        r.RowHeight = 0;
        GridLayoutGeometry(r, 160, 14, 10, 15, 15);
        m_view->layoutGrid(10, 15, 15);
        GridAttachScroll(r, bar, m_view);

        // The previous test's actions died with the window that was their parent, so their
        // pointers are dropped before new ones go in.
        m_actions.clear();
        for (const char* name : {"MENUDDSP", "MENUDURL"})
            m_actions.insert(QString::fromLatin1(name), new QAction(m_window.get()));
        m_context = std::make_unique<app::WindowContext>(
            app::WindowContext{.core = m_core, .window = m_window.get(), .GRIDDISP = *m_view, .menus = &m_menus});
        m_connector = std::make_unique<app::DisplayConnector>(*m_context, m_button);
        m_window->resize(400, 400);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() {
        // The connector goes first, while the button and the list it was made with still exist;
        // the window then deletes them as its children.
        m_connector.reset();
        m_window.reset();
    }

    void rightButtonAndMenuConnectToTheCursorAddress() {
        m_view->rec().CurRow = 1;
        QTest::mouseClick(m_button, Qt::RightButton);
        QCOMPARE(shellLog(), QStringList{QStringLiteral("http://host/p1.htm")});
        m_actions.value(QStringLiteral("MENUDURL"))->trigger();
        QCOMPARE(shellLog().size(), 2);
        // The right button does not show pages.
        QVERIFY(!shellLog().contains(inView(QStringLiteral("p1.htm"))));
    }

    void leftButtonMenuAndEnterShowThePages() {
        GridRec& r = m_view->rec();
        r.CurRow = 2;
        // Nothing selected: the cursor row is selected and shown.
        QTest::mouseClick(m_button, Qt::LeftButton);
        QCOMPARE(shellLog(), QStringList{inView(QStringLiteral("p2.htm"))});
        QVERIFY(r.isSelected(2));

        // Row 2 is still selected from the click, so marking row 0 as well makes two. The command
        // then opens Lumtab01.HTM instead of a single page's file.
        r.Selected[0] = -1;
        m_actions.value(QStringLiteral("MENUDDSP"))->trigger();
        QCOMPARE(shellLog().last(), inView(QStringLiteral("Lumtab01.HTM")));

        // Without a selection Enter falls back to the cursor row, so the expected page is p1.htm.
        GridClearSelection(r, m_view->surface());
        r.CurRow = 1;
        m_view->setFocus();
        QTest::keyClick(m_view, Qt::Key_Return);
        QCOMPARE(shellLog().last(), inView(QStringLiteral("p1.htm")));
        QCOMPARE(m_connector->display().state().lastOpened, inView(QStringLiteral("p1.htm")));
    }
};

QTEST_MAIN(DisplayConnectorTest)
#include "DisplayConnectorTest.moc"
