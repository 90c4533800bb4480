// Find and marks on a page list driven offscreen: the find button, F3 / Shift+F3 through the
// menu actions' shortcuts, Ctrl+F, the mark menus and F4, with the input dialog answering from
// its test queue. The catalogue's display order is reversed, so a mark written at the wrong
// catalogue row shows.

#include "catalogue/Catalogue.h"
#include "dialogs/InputDialog.h"
#include "grid/GridInput.h"
#include "grid/GridPaint.h"
#include "grid/GridView.h"
#include "grid/PageListView.h"
#include "grid/RowStore.h"
#include "platform/Desktop.h"
#include "app/MenuBar.h"
#include "app/WindowContext.h"
#include "app/commands/FindMarksConnector.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

using namespace grid;
using app::FindMarksConnector;

namespace {

// Display row r pairs with catalogue row 39 - r, so with 40 rows no display row has the same
// number as its catalogue row, and a mix-up of the two indices can't pass unnoticed.
constexpr int kRows = 40;
// Mark codes as the grid's Marks and the catalogue's states both hold them, one char16_t per row.
constexpr char16_t kGroup = 11, kPage = 10, kSaved = 12, kFlag = 13, kArrow = 14, kKey = 17;

// Titles: rows 2, 12 and 20 hold "beta" in varying case; row 7 has it in its address only.
QString titleOf(int i) {
    switch (i) {
    case 2:
        return QStringLiteral("BETA release");
    case 12:
        return QStringLiteral("Alphabet");
    case 20:
        return QStringLiteral("the Beta site");
    default:
        return QStringLiteral("page %1").arg(i);
    }
}

// Row 7 is the only address with "beta" in it, while its title is plain "page 7". A title search
// must pass over it and a search of column 1 must stop on it.
QString addressOf(int i) {
    return i == 7 ? QStringLiteral("www.beta.example/") : QStringLiteral("host%1.example/").arg(i);
}

// Returns the rows in ascending order, asking each row's own flag instead of trusting SelCount, so
// expected lists have to be written in ascending order too.
QList<int> selectedRows(const GridRec& g) {
    QList<int> rows;
    for (int r = 0; r < g.RowCount; ++r)
        if (g.isSelected(r))
            rows.append(r);
    return rows;
}

} // namespace

// Qt Test runs init() before and cleanup() after each test slot, so every test gets a fresh
// window, view, context and connector. m_core and m_menus live as long as the test object; what
// the tests change in them has to be put back in init().
class FindMarksTest : public QObject {
    Q_OBJECT

private:
    // Parent of the view, the scroll bar, the button and the actions, so resetting it deletes them
    // all. The raw pointers below are valid only from init() to cleanup().
    std::unique_ptr<QWidget> m_window;
    PageListView* m_view = nullptr;
    QPushButton* m_button = nullptr;
    app::ProgramCore m_core;
    app::MenuBar m_menus;
    std::unique_ptr<app::WindowContext> m_context; // made in init(), over that test's page list
    // This and the next two references are shortcuts into m_menus and m_core. They must stay
    // declared after those two, because members are initialised in declaration order.
    QHash<QString, QAction*>& m_actions = m_menus.actions;
    catalogue::Catalogue& m_catalogue = m_core.texts.catalogue;
    QString& m_findString = m_core.findString;
    // Declared after m_context, so that it is also destroyed before the context it was built on.
    std::unique_ptr<FindMarksConnector> m_connector;

    GridRec& g() { return m_view->rec(); }
    void goRow(int row) { GridGoRow(g(), m_view->surface(), m_view->scrollBar(), row); }
    void select(int row) { GridSelectRow(g(), m_view->surface(), row, true); }
    void trigger(const QString& name) { m_actions.value(name)->trigger(); }
    // Display row r shows catalogue row kRows - 1 - r.
    QChar stateOfRow(int r) const { return m_catalogue.states.at(kRows - 1 - r); }

private slots:
    void initTestCase() { platform::setMessageBoxTestMode(true); }

    void init() {
        m_window = std::make_unique<QWidget>();
        m_view = new PageListView(nullptr, m_window.get());
        auto* bar = new QScrollBar(Qt::Vertical, m_window.get());
        m_view->attachScrollBar(bar);
        m_button = new QPushButton(QStringLiteral("検索"), m_window.get());
        m_button->move(320, 360);
        GridRec& r = m_view->rec();
        r.ColCount = 3;
        r.ColWidthTw = {1515, 1500, 1500};
        r.MultiSelect = true;
        r.ShowCursor = true;
        GridClear(r);
        m_catalogue.clear();
        // The string needs its full length before the loop, whose first write goes to index 39.
        // The ten extra places at the end stay null and have no entry in the order list.
        m_catalogue.states = QString(kRows + 10, QChar(0));
        for (int i = 0; i < kRows; ++i) {
            GridAddRow(r,
                       titleOf(i) + QChar(CellSep) + addressOf(i) + QChar(CellSep) + QStringLiteral("F%1.HTM").arg(i));
            const QChar code(i % 10 == 5 ? kGroup : kPage); // rows 5, 15, 25, 35 are group rows
            r.Marks[i] = code;
            // The same code goes to both sides under different indices: row 5 is a group row, so
            // Marks[5] and states[34] both get kGroup.
            m_catalogue.order.append(kRows - 1 - i);
            m_catalogue.states[kRows - 1 - i] = code;
        }
        m_view->setGeometryPx(QRect(0, 0, 302, 10 * 16 + 4));
        QFont font = QApplication::font();
        font.setPixelSize(12);
        m_view->setGridFont(font);
        r.RowHeight = 0;
        GridLayoutGeometry(r, 160, 14, 10, 15, 15); // 10 rows of 16 pixels
        m_view->layoutGrid(10, 15, 15);
        GridAttachScroll(r, bar, m_view);

        // The actions of the previous test died with its window, so the pointers still in the
        // table must go before new ones are added.
        m_actions.clear();
        const QStringList names{QStringLiteral("MENUSFND0"), QStringLiteral("MENUSFND1"), QStringLiteral("MENUSFND2"),
                                QStringLiteral("MENUFNXT"), QStringLiteral("MENUFBCK")};
        for (const QString& name : names)
            m_actions.insert(name, new QAction(name, m_window.get()));
        for (int i = 0; i < 8; ++i)
            m_actions.insert(QStringLiteral("MENUMARK%1").arg(i), new QAction(m_window.get()));
        for (int i = 0; i < 5; ++i) {
            m_actions.insert(QStringLiteral("MENUSMRK%1").arg(i), new QAction(m_window.get()));
            m_actions.insert(QStringLiteral("MENUFMRK%1").arg(i), new QAction(m_window.get()));
        }
        m_actions.value(QStringLiteral("MENUFNXT"))->setShortcut(QKeySequence(QStringLiteral("F3")));
        m_actions.value(QStringLiteral("MENUFBCK"))->setShortcut(QKeySequence(QStringLiteral("Shift+F3")));
        // A QAction's shortcut fires only once the action is added to a widget; without this the
        // F3 key clicks would trigger nothing. as_const keeps the loop from detaching the hash.
        for (QAction* a : std::as_const(m_actions))
            m_window->addAction(a);

        // The word sits in m_core and would otherwise carry over as the default text of the next
        // test's first dialog.
        m_findString.clear();
        // Holds a reference to the view, so it has to be made anew for each test, after the view
        // and before the connector.
        m_context = std::make_unique<app::WindowContext>(
            app::WindowContext{.core = m_core, .window = m_window.get(), .GRIDDISP = *m_view, .menus = &m_menus});
        m_connector = std::make_unique<FindMarksConnector>(*m_context, m_button);

        m_window->resize(400, 400);
        m_window->show();
        // Shortcuts work only in the active window, and key clicks need the view focused, so the
        // test waits for activation before going on.
        QApplication::setActiveWindow(m_window.get());
        m_view->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        // 160 pixels at 16 per row must give ten visible rows; this stops the test early if the
        // layout came out differently.
        QCOMPARE(r.PageRows, 10);
        // The call hands over the requests logged since the last call and empties the log, so each
        // test counts only its own dialogs.
        dialogs::inputRequests();
    }

    // The connector goes first, while the button and view it works with still exist. Unused
    // answers are dropped so that the next test's dialog can't take them.
    void cleanup() {
        m_connector.reset();
        m_window.reset();
        dialogs::setNextInputAnswers({});
    }

    // The new word differs from "old word", so the search begins at cursor row 5 and runs down to
    // row 20. Row 2 also matches but lies above the start.
    void findButtonAsksThenF3AndShiftF3WalkThroughMatchesInLowerCase() {
        m_findString = QStringLiteral("old word");
        goRow(5);
        select(3);
        // Read before the search, since jumping to row 20 scrolls the ten-row page; the history
        // must hold the position from before the jump.
        const int top = g().TopRow;
        dialogs::setNextInputAnswers({QStringLiteral("beta")});
        QTest::mouseClick(m_button, Qt::LeftButton);
        const QList<dialogs::InputRequest> asked = dialogs::inputRequests();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].title, QStringLiteral("タイトル の検索"));
        QCOMPARE(asked[0].prompt, QStringLiteral("探したい名前（単語）を入力して下さい"));
        QCOMPARE(asked[0].defaultText, QStringLiteral("old word"));
        QCOMPARE(m_findString, QStringLiteral("beta"));
        // "Alphabet" contains "bet" but not "beta"; row 7 holds it in the address column only.
        QCOMPARE(g().CurRow, 20);
        QVERIFY(g().SelCount == 0);
        QCOMPARE(m_view->history().newest().cursorRow, 5);
        QCOMPARE(m_view->history().newest().topRow, top);

        // The beep counter keeps running across tests, so only differences from a stored value are
        // compared.
        int beeps = platform::beepCount();
        QStringList reports;
        m_connector->finder().setReport([&reports](const QString& line) { reports << line; });
        // Starts at row 21 and doesn't wrap: row 2 would match, yet the cursor stays on 20 and
        // there is one beep.
        QTest::keyClick(m_view, Qt::Key_F3);
        QCOMPARE(g().CurRow, 20);
        QCOMPARE(platform::beepCount(), beeps + 1);
        // The status box says what was not found, beside the beep.
        QCOMPARE(reports, QStringList{QStringLiteral("「beta」は、タイトルに見つかりません")});
        // The callback refers to the local list, so it is taken off once the message has been
        // checked.
        m_connector->finder().setReport({});
        QTest::keyClick(m_view, Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(g().CurRow, 2); // the row before the last found one, down to the next match
        QTest::keyClick(m_view, Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(g().CurRow, 2);
        QCOMPARE(platform::beepCount(), beeps + 2);
        // The failed step upwards left row 2 as the last found row, so this search starts at row 3
        // and reaches 20 again. The two beeps counted are those of the failed searches.
        QTest::keyClick(m_view, Qt::Key_F3);
        QCOMPARE(g().CurRow, 20);
        QCOMPARE(m_view->history().newest().cursorRow, 2);
        QCOMPARE(platform::beepCount(), beeps + 2);
    }

    void aChangedWordStartsAtTheCursorRowAndTheSameWordAfterIt() {
        m_findString = QStringLiteral("release");
        // With the word set directly, no dialog is needed; the search runs down from the top and
        // stops at "BETA release".
        QVERIFY(m_connector->finder().findNext());
        QCOMPARE(g().CurRow, 2);
        // The same word again: the search starts after the last found row and finds nothing.
        const int beeps = platform::beepCount();
        dialogs::setNextInputAnswers({QStringLiteral("release")});
        m_connector->finder().find();
        QCOMPARE(g().CurRow, 2);
        QCOMPARE(platform::beepCount(), beeps + 1);
        // A new word that also matches the cursor row is found on the cursor row itself.
        dialogs::setNextInputAnswers({QStringLiteral("BETA")});
        m_connector->finder().find();
        QCOMPARE(g().CurRow, 2);
        QCOMPARE(m_connector->finder().lastFoundRow(), 2);
        QCOMPARE(platform::beepCount(), beeps + 1);
        // A cancel (empty answer) changes nothing.
        dialogs::setNextInputAnswers({QString()});
        m_connector->finder().find();
        QCOMPARE(m_findString, QStringLiteral("BETA"));
        QCOMPARE(platform::beepCount(), beeps + 1);
    }

    void ctrlFAndTheColumnMenuAskForTheirColumn() {
        dialogs::setNextInputAnswers({QStringLiteral("Beta.Example")});
        trigger(QStringLiteral("MENUSFND1"));
        QCOMPARE(g().CurCol, 1);
        QCOMPARE(g().CurRow, 7);
        dialogs::setNextInputAnswers({QStringLiteral("f33.htm")});
        trigger(QStringLiteral("MENUSFND2"));
        QCOMPARE(g().CurRow, 33);
        // Reading the log here also empties it of the two menu requests, which is why exactly one
        // is expected after Ctrl+F.
        QCOMPARE(dialogs::inputRequests().last().title, QStringLiteral("ファイル名 の検索"));
        dialogs::setNextInputAnswers({QStringLiteral("f1.htm")});
        QTest::keyClick(m_view, Qt::Key_F, Qt::ControlModifier);
        const QList<dialogs::InputRequest> asked = dialogs::inputRequests();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].defaultText, QStringLiteral("f33.htm"));
        QCOMPARE(g().CurRow, 33); // nothing after row 33 holds "f1.htm"

        // An empty word counts as nothing to find, so F3 and Shift+F3 beep once each.
        m_findString.clear();
        const int beeps = platform::beepCount();
        QTest::keyClick(m_view, Qt::Key_F3);
        QTest::keyClick(m_view, Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(platform::beepCount(), beeps + 2);
    }

    void givingAMarkSkipsGroupRowsAndKeepsCatalogueAndGridInStep() {
        // Three page rows and two group rows are selected together, so one command has to mark
        // some and refuse others.
        for (int r : {3, 4, 5, 6, 15})
            select(r);
        const int beeps = platform::beepCount();
        trigger(QStringLiteral("MENUMARK0"));
        QCOMPARE(platform::beepCount(), beeps + 2); // rows 5 and 15
        // Row 3 must have changed in Marks[3] and in states[36]; checking both catches an update
        // that reached only one side or the wrong index.
        for (int r : {3, 4, 6}) {
            QCOMPARE(g().markOf(r), int(kFlag));
            QCOMPARE(stateOfRow(r), QChar(kFlag));
        }
        for (int r : {5, 15}) {
            QCOMPARE(g().markOf(r), int(kGroup));
            QCOMPARE(stateOfRow(r), QChar(kGroup));
        }
        QCOMPARE(stateOfRow(7), QChar(kPage));
        QVERIFY(m_catalogue.changed);
        // Marking leaves the selection as it was, including the two refused group rows, and
        // doesn't disturb the cell texts. GridCell takes the column before the row.
        QCOMPARE(selectedRows(g()), (QList<int>{3, 4, 5, 6, 15}));
        QCOMPARE(GridCell(g(), 0, 4), titleOf(4));
        QCOMPARE(GridCell(g(), 1, 4), addressOf(4));

        // Nothing selected: the cursor row is selected and marked.
        GridClearSelection(g(), m_view->surface());
        goRow(9);
        // The menu numbers don't follow the order of the codes, so each pair is spelled out. Only
        // the first trigger starts without a selection; it selects row 9, and the later ones act
        // on that.
        const struct {
            const char* action;
            char16_t code;
        } items[] = {{"MENUMARK7", kSaved}, {"MENUMARK6", kPage}, {"MENUMARK4", kKey}, {"MENUMARK1", kArrow}};
        for (const auto& item : items) {
            trigger(QString::fromLatin1(item.action));
            QCOMPARE(g().markOf(9), int(item.code));
            QCOMPARE(stateOfRow(9), QChar(item.code));
        }
        QCOMPARE(selectedRows(g()), (QList<int>{9}));
    }

    void selectingMarkedRowsAddsThemToTheSelection() {
        // Only the grid's marks are set, not the catalogue's states, so finding rows 8 and 30
        // shows that the selection goes by the grid.
        for (int r : {8, 30})
            g().Marks[r] = QChar(kFlag);
        select(1);
        trigger(QStringLiteral("MENUSMRK0"));
        QCOMPARE(selectedRows(g()), (QList<int>{1, 8, 30}));
        const int beeps = platform::beepCount();
        QStringList reports;
        m_connector->marks().setReport([&reports](const QString& line) { reports << line; });
        // No row carries this mark: one beep and one message, and the three rows selected before
        // stay selected.
        trigger(QStringLiteral("MENUSMRK4"));
        QCOMPARE(platform::beepCount(), beeps + 1);
        QCOMPARE(g().SelCount, 3);
        QCOMPARE(reports, QStringList{QStringLiteral("このﾏｰｸの付いたﾍﾟｰｼﾞはありません")});
        m_connector->marks().setReport({});
    }

    void f4GoesToTheNextMarkedRowAndWraps() {
        // Before any mark was chosen every row matches: F4 moves to the next row.
        goRow(10);
        QTest::keyClick(m_view, Qt::Key_F4);
        QCOMPARE(g().CurRow, 11);

        for (int r : {4, 30})
            g().Marks[r] = QChar(kArrow);
        // Selecting row 12 leaves the cursor on 11, so the search runs down from there to row 30,
        // and 11 is what the history receives.
        select(12);
        trigger(QStringLiteral("MENUFMRK1"));
        QCOMPARE(g().CurRow, 30);
        QCOMPARE(g().SelCount, 0);
        QCOMPARE(m_view->history().newest().cursorRow, 11);
        // F4 wraps to row 4; with Shift the selection stays and the history is not pushed.
        select(31);
        QTest::keyClick(m_view, Qt::Key_F4, Qt::ShiftModifier);
        QCOMPARE(g().CurRow, 4);
        QCOMPARE(selectedRows(g()), (QList<int>{31}));
        QCOMPARE(m_view->history().newest().cursorRow, 11);
        // Plain F4 goes from row 4 down to 30, and unlike the Shift form it drops the selection
        // and pushes the row it left.
        QTest::keyClick(m_view, Qt::Key_F4);
        QCOMPARE(g().CurRow, 30);
        QCOMPARE(g().SelCount, 0);
        QCOMPARE(m_view->history().newest().cursorRow, 4);

        // A single row with the mark, and the cursor on it: the beep, nothing moves.
        g().Marks[4] = QChar(kPage);
        const int beeps = platform::beepCount();
        QStringList reports;
        m_connector->marks().setReport([&reports](const QString& line) { reports << line; });
        QTest::keyClick(m_view, Qt::Key_F4);
        QCOMPARE(g().CurRow, 30);
        QCOMPARE(platform::beepCount(), beeps + 1);
        QVERIFY(reports.isEmpty());           // the row is there: the cursor is on it
        trigger(QStringLiteral("MENUFMRK2")); // nobody has the discard mark
        QCOMPARE(g().CurRow, 30);
        QCOMPARE(platform::beepCount(), beeps + 2);
        QCOMPARE(reports, QStringList{QStringLiteral("このﾏｰｸの付いたﾍﾟｰｼﾞはありません")});
        m_connector->marks().setReport({});
    }
};

// Supplies main() with a QApplication. Since the Q_OBJECT class is declared in a .cpp, its moc
// output must be included after it.
QTEST_MAIN(FindMarksTest)
#include "FindMarksTest.moc"
