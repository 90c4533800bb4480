// Keys and mouse on the page list, driven through the widget with Qt Test (offscreen).

#include "grid/GridInput.h"
#include "grid/GridPaint.h"
#include "grid/JumpHistory.h"
#include "grid/PageListView.h"
#include "grid/RowStore.h"
#include "platform/Desktop.h"

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

using namespace grid;

namespace {

// Titles: rows 10 and 50 begin with "B" / "b", every other row with a digit-free "x".
QString titleOf(int i) {
    if (i == 10)
        return QStringLiteral("Banana");
    if (i == 50)
        return QStringLiteral("berry");
    return QStringLiteral("x row %1").arg(i);
}

// Reads the flag of each row in ascending order and ignores SelCount, so a test that checks both
// also notices when the counter and the flags drift apart.
QList<int> selectedRows(const GridRec& g) {
    QList<int> rows;
    for (int r = 0; r < g.RowCount; ++r)
        if (g.isSelected(r))
            rows.append(r);
    return rows;
}

} // namespace

// Qt Test runs init before and cleanup after each test slot, so every test starts on a fresh grid
// of 100 rows with 20 to a page. Tests set a position through the grid functions or directly in
// the record, send real key and mouse events to the view, then read the record, the signals or the
// beep counter.
class GridInputTest : public QObject {
    Q_OBJECT

private:
    // Owns the view and the scroll bar through Qt's parent-child deletion; the two raw pointers
    // below are valid only between init and cleanup.
    std::unique_ptr<QWidget> m_window;
    PageListView* m_view = nullptr;
    QScrollBar* m_bar = nullptr;

    GridRec& g() { return m_view->rec(); }

    // Gives a y three pixels into the row, relative to the current TopRow, so it must be computed
    // after any scrolling and only suits a row on the visible page.
    int yOf(int row) const { return GridView::Border + (row - m_view->rec().TopRow) * m_view->rec().RowHeight + 3; }

    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(m_view, k, modifiers); }

private slots:
    void init() {
        m_window = std::make_unique<QWidget>();
        m_view = new PageListView(nullptr, m_window.get());
        m_bar = new QScrollBar(Qt::Vertical, m_window.get());
        m_view->attachScrollBar(m_bar);
        GridRec& r = m_view->rec();
        r.ColCount = 3;
        r.ColWidthTw = {1515, 1500, 1500};
        r.VLineWidth = 1;
        r.MultiSelect = true;
        r.ShowCursor = true;
        r.SelBackColor = 0x800000;
        r.CursorBackColor = 0x800000;
        GridClear(r);
        for (int i = 0; i < 100; ++i)
            GridAddRow(r, titleOf(i) + QChar(CellSep) + QStringLiteral("host/%1").arg(i) + QChar(CellSep) +
                              QStringLiteral("F%1.HTM").arg(i));
        // The height is 20 rows of 16 pixels plus 4. With these column widths the column edges
        // fall at 100, 199 and 298 pixels, so clicks at x = 50 hit column 0 and clicks at x = 150
        // hit column 1.
        m_view->setGeometryPx(QRect(0, 0, 302, 20 * 16 + 4));
        QFont font = QApplication::font();
        font.setPixelSize(12);
        m_view->setGridFont(font);
        r.RowHeight = 0;
        // The row height comes from text height 14 + vertical rule 1 + 1 = 16.
        GridLayoutGeometry(r, 320, 14, 20, 15, 15); // 20 rows of 16 pixels
        m_view->layoutGrid(20, 15, 15);
        GridAttachScroll(r, m_bar, m_view);
        m_window->resize(400, 400);
        m_window->show();
        m_view->setFocus();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // The page tests count on this size: with 100 rows and 20 per page, the last page starts
        // at row 80. If a check in init fails, Qt Test skips the test itself.
        QCOMPARE(r.PageRows, 20);
    }

    void cleanup() { m_window.reset(); }

    void shiftDownSelectsARangeAndShiftUpShrinksIt() {
        GridGoRow(g(), m_view->surface(), m_bar, 5);
        // Shift goes down as its own key event and stays down until after the Up, so all four
        // moves work on one range anchored at row 5.
        QTest::keyPress(m_view, Qt::Key_Shift);
        for (int i = 0; i < 3; ++i)
            key(Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(selectedRows(g()), (QList<int>{5, 6, 7, 8}));
        QCOMPARE(g().SelCount, 4);
        QCOMPARE(g().AnchorRow, 5);
        key(Qt::Key_Up, Qt::ShiftModifier);
        QTest::keyRelease(m_view, Qt::Key_Shift);
        QCOMPARE(selectedRows(g()), (QList<int>{5, 6, 7}));
        QCOMPARE(g().SelCount, 3);
        // A plain move clears the selection first.
        key(Qt::Key_Down);
        QCOMPARE(g().SelCount, 0);
        // The Up had left the cursor on row 7, so one plain Down reaches 8.
        QCOMPARE(g().CurRow, 8);
    }

    void ctrlClickTogglesAndAPlainClickSelectsOnlyThatRow() {
        QSignalSpy action(m_view, &PageListView::selectionAction);
        QTest::mouseClick(m_view, Qt::LeftButton, Qt::NoModifier, QPoint(50, yOf(3)));
        QCOMPARE(selectedRows(g()), QList<int>{3});
        QCOMPARE(action.count(), 1);
        QTest::mouseClick(m_view, Qt::LeftButton, Qt::ControlModifier, QPoint(50, yOf(7)));
        QCOMPARE(selectedRows(g()), (QList<int>{3, 7}));
        QTest::mouseClick(m_view, Qt::LeftButton, Qt::ControlModifier, QPoint(50, yOf(3)));
        QCOMPARE(selectedRows(g()), QList<int>{7});
        QCOMPARE(action.count(), 1); // clicks with Ctrl run no selection action
        QTest::mouseClick(m_view, Qt::LeftButton, Qt::NoModifier, QPoint(150, yOf(12)));
        QCOMPARE(selectedRows(g()), QList<int>{12});
        QCOMPARE(g().CurCol, 1);
        QCOMPARE(g().AnchorRow, 12);
        // Shift+click extends from the cursor row.
        QTest::mouseClick(m_view, Qt::LeftButton, Qt::ShiftModifier, QPoint(50, yOf(15)));
        // The plain click before left the cursor on row 12, which becomes the fixed end of the
        // range.
        QCOMPARE(selectedRows(g()), (QList<int>{12, 13, 14, 15}));
    }

    void spaceTogglesTheCursorRow() {
        GridGoRow(g(), m_view->surface(), m_bar, 4);
        // A second selected row away from the cursor shows the difference between the two forms of
        // the key: Ctrl+Space must keep row 20, plain Space must drop it.
        GridSelectRow(g(), m_view->surface(), 20, true);
        const int before = g().SelCount;
        key(Qt::Key_Space, Qt::ControlModifier); // Ctrl keeps the other selected rows
        QVERIFY(g().isSelected(4));
        QCOMPARE(g().AnchorRow, 4);
        QCOMPARE(g().SelCount, before + 1);
        key(Qt::Key_Space, Qt::ControlModifier);
        QVERIFY(!g().isSelected(4));
        QCOMPARE(g().SelCount, before);
        // Without Ctrl the selection is cleared first, and a second press deselects again.
        key(Qt::Key_Space);
        QCOMPARE(selectedRows(g()), QList<int>{4});
        key(Qt::Key_Space);
        QCOMPARE(g().SelCount, 0);
    }

    void pageKeysOnTheFirstAndLastPage() {
        key(Qt::Key_PageDown);
        QCOMPARE(g().TopRow, 20);
        QCOMPARE(g().CurRow, 20);
        QCOMPARE(m_bar->value(), 20);
        // 80 is the last possible top row, 100 - 20. The fields are written directly, so the view
        // has to be refreshed before the next key.
        g().TopRow = 80;
        g().CurRow = 85;
        m_view->refresh();
        key(Qt::Key_PageDown);
        QCOMPARE(g().TopRow, 80); // no scrolling on the last page
        QCOMPARE(g().CurRow, 99);
        key(Qt::Key_PageUp);
        // One page up from top row 80 is 60, and the cursor goes to the first row of the new page
        // instead of keeping its place within the page.
        QCOMPARE(g().TopRow, 60);
        QCOMPARE(g().CurRow, 60);
        g().TopRow = 0;
        g().CurRow = 7;
        m_view->refresh();
        key(Qt::Key_PageUp);
        QCOMPARE(g().CurRow, 0);
        QCOMPARE(g().TopRow, 0);
    }

    void letterJumpFindsTheNextTitleAndWraps() {
        GridGoRow(g(), m_view->surface(), m_bar, 60);
        key(Qt::Key_B);
        // The search starts below the cursor: nothing matches in rows 61 to 99, so it continues
        // from the top and finds row 10.
        QCOMPARE(g().CurRow, 10); // wrapped to the first "B"
        key(Qt::Key_B);
        QCOMPARE(g().CurRow, 50); // lower-case "berry" matches too
        QVERIFY(g().TopRow <= 50 && 50 < g().TopRow + g().PageRows);
        key(Qt::Key_B);
        QCOMPARE(g().CurRow, 10);
        key(Qt::Key_Q); // no title begins with it: nothing moves
        QCOMPARE(g().CurRow, 10);
        // A jump from row 10 would land on 50, so a cursor still on 10 proves that none took
        // place.
        key(Qt::Key_B, Qt::ShiftModifier); // with Shift no jump
        QCOMPARE(g().CurRow, 10);
    }

    void homeThenEscReturnsAndEmptyHistoryBeeps() {
        GridGoRow(g(), m_view->surface(), m_bar, 45);
        // Where GridGoRow puts row 45 on the page is its own choice, so the top row is remembered
        // here rather than written as a number.
        const int top = g().TopRow;
        key(Qt::Key_Home);
        QCOMPARE(g().CurRow, 0);
        QCOMPARE(g().TopRow, 0);
        key(Qt::Key_Escape);
        QCOMPARE(g().CurRow, 45);
        QCOMPARE(g().TopRow, top);
        QCOMPARE(m_bar->value(), top);
        // Beeps are compared as a difference, so those from earlier tests don't count. The second
        // Esc beeps only if Home stored a single position and GridGoRow stored none.
        const int beeps = platform::beepCount();
        key(Qt::Key_Escape);
        QCOMPARE(platform::beepCount(), beeps + 1);
        // Esc with rows selected only clears the selection.
        key(Qt::Key_End);
        QCOMPARE(g().CurRow, 99);
        GridSelectRow(g(), m_view->surface(), 99, true);
        key(Qt::Key_Escape);
        QCOMPARE(g().SelCount, 0);
        QCOMPARE(g().CurRow, 99);
    }

    void elevenPushesLoseTheOldest() {
        JumpHistory history;
        QVERIFY(history.isEmpty());
        for (int i = 1; i <= 11; ++i)
            history.push(i, 100 + i);
        // Ten entries come back, newest first, from 11 down to 2, so the history holds ten and the
        // eleventh push drops the first. Top rows are offset by 100 so that swapped fields would
        // show.
        for (int i = 11; i >= 2; --i) {
            const JumpHistory::Entry e = history.pop();
            QCOMPARE(e.cursorRow, i);
            QCOMPARE(e.topRow, 100 + i);
        }
        // The last entry keeps its value when popping; the first push is gone for good.
        QCOMPARE(history.pop().cursorRow, 2);
    }

    void pageListKeysGoOutAsSignals() {
        QSignalSpy show(m_view, &PageListView::showSelectedRequested);
        QSignalSpy del(m_view, &PageListView::deleteRequested);
        QSignalSpy rename(m_view, &PageListView::renameRequested);
        QSignalSpy mark(m_view, &PageListView::nextMarkRequested);
        QSignalSpy popup(m_view, &PageListView::popupRequested);
        GridGoRow(g(), m_view->surface(), m_bar, 3);
        key(Qt::Key_Return);
        QCOMPARE(show.count(), 1);
        // Nothing was selected before Return, so the key selects the cursor row itself.
        QVERIFY(g().isSelected(3));
        key(Qt::Key_Delete);
        QCOMPARE(del.count(), 1);
        key(Qt::Key_F2);
        key(Qt::Key_F2, Qt::ShiftModifier);
        // Two F2 presses, one of them with Shift, may produce only one rename request.
        QCOMPARE(rename.count(), 1);
        key(Qt::Key_F4, Qt::ControlModifier);
        QCOMPARE(mark.count(), 1);
        QCOMPARE(mark.at(0).at(0).toBool(), false);
        QTest::mouseClick(m_view, Qt::RightButton, Qt::NoModifier, QPoint(150, yOf(9)));
        QCOMPARE(popup.count(), 1);
        QCOMPARE(g().CurRow, 9);
        QCOMPARE(g().CurCol, 1);
        QCOMPARE(g().SelCount, 0);
    }

    void ctrlCCopiesTheCellOrTheWholeSelectedRow() {
        GridGoRow(g(), m_view->surface(), m_bar, 10);
        QCOMPARE(m_view->copyText(), QStringLiteral("Banana"));
        key(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(platform::clipboardText(), QStringLiteral("Banana"));
        GridSelectRow(g(), m_view->surface(), 10, true);
        // A selected row is copied whole, with tabs between its cells; without a selection only
        // the cell under the cursor is copied.
        QCOMPARE(m_view->copyText(), QStringLiteral("Banana\thost/10\tF10.HTM"));
    }

    void draggingAboveTheTopScrollsOneRowPerMove() {
        g().TopRow = 30;
        g().CurRow = 32;
        m_view->refresh();
        QTest::mousePress(m_view, Qt::LeftButton, Qt::NoModifier, QPoint(50, yOf(32)));
        QCOMPARE(selectedRows(g()), QList<int>{32});
        for (int i = 1; i <= 3; ++i) {
            // Built by hand so that the event says the left button is held; a move event itself
            // names no button as its cause. At y = -3 the pointer is above the view.
            QMouseEvent move(QEvent::MouseMove, QPointF(50, -3), m_view->mapToGlobal(QPointF(50, -3)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(m_view, &move);
            QCOMPARE(g().TopRow, 30 - i);
            QCOMPARE(g().CurRow, 30 - i);
        }
        QTest::mouseRelease(m_view, Qt::LeftButton, Qt::NoModifier, QPoint(50, -3));
        // The press fixed the anchor at 32 and three moves brought the cursor to 27, so six rows
        // are selected; releasing outside the view adds none.
        QCOMPARE(selectedRows(g()), (QList<int>{27, 28, 29, 30, 31, 32}));
    }

    void scrollBarMovesTheView() {
        m_bar->setValue(3);
        QCOMPARE(g().TopRow, 3);
        m_bar->setValue(60);
        QCOMPARE(g().TopRow, 60);
        QCOMPARE(g().CurRow, 0); // the bar scrolls only the view
    }

    void emptyListBeepsOnClick() {
        GridClear(g(), &m_view->surface(), m_bar);
        const int beeps = platform::beepCount();
        QTest::mouseClick(m_view, Qt::LeftButton, Qt::NoModifier, QPoint(50, 10));
        QCOMPARE(platform::beepCount(), beeps + 1);
        key(Qt::Key_Down); // keys on an empty grid do nothing
        // Row 0 stays the cursor value even though the grid has no rows, so CurRow alone doesn't
        // prove that a row exists.
        QCOMPARE(g().CurRow, 0);
    }
};

// Supplies main() with the application object. The .moc include after it is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(GridInputTest)
#include "GridInputTest.moc"
