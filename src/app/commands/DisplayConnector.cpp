/*
 * Turns button clicks, menu actions and requests from the page list into two operations of the
 * page display, show and connect, both run on the context's page list. The display calls back into
 * this class to move or redraw the console and to make sure a row is selected. The right button
 * needs an event filter, since a push button's clicked signal does not report it.
 */
#include "app/commands/DisplayConnector.h"

#include "app/WindowContext.h"
#include "console/ImageConsole.h"

#include "catalogue/AssemblyUi.h"
#include "catalogue/CatalogueTexts.h"
#include "catalogue/FolderState.h"
#include "console/ConsoleLines.h"
#include "grid/GridInput.h"
#include "grid/GridView.h"
#include "grid/PageListView.h"
#include "grid/RowStore.h"
#include "platform/Desktop.h"

#include <QAction>
#include <QMouseEvent>
#include <QPushButton>

namespace app {

DisplayConnector::DisplayConnector(WindowContext& context, QPushButton* DSPBTN)
    : WindowUi(context), m_DSPBTN(DSPBTN), m_display(m_context.core.folders, m_context.core.texts, *this) {
    // The button is optional; the menu actions and the page list work without it.
    if (m_DSPBTN) {
        // A left click (or the space key) shows; the right button is seen by the filter.
        QObject::connect(m_DSPBTN, &QPushButton::clicked, this, [this] { showSelected(); });
        m_DSPBTN->installEventFilter(this);
    }
    if (QAction* a = m_context.action(QStringLiteral("MENUDDSP")))
        QObject::connect(a, &QAction::triggered, this, [this] { showSelected(); });
    if (QAction* a = m_context.action(QStringLiteral("MENUDURL")))
        QObject::connect(a, &QAction::triggered, this, [this] { connectToAddress(); });
    QObject::connect(&m_context.GRIDDISP, &grid::PageListView::showSelectedRequested, this, [this] { showSelected(); });
}

DisplayConnector::~DisplayConnector() = default;

void DisplayConnector::showSelected() {
    m_display.display(m_context.pages);
}

void DisplayConnector::connectToAddress() {
    m_display.connect(m_context.pages);
}

bool DisplayConnector::eventFilter(QObject* watched, QEvent* event) {
    // The type is tested before the cast, which holds only for mouse events. Returning true ends
    // the handling of the right button's release here, while other events, the left button's among
    // them, go on to the button.
    if (watched == m_DSPBTN && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        connectToAddress();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void DisplayConnector::showConsoleFromTop() {
    lines().showFromTop();
}

void DisplayConnector::redrawConsole() {
    lines().redraw();
}

// The page list gets the focus in every case, even when it is empty or already has a selection.
// With nothing selected and the cursor on row 4, row 4 becomes the selection; an existing
// selection is never changed.
void DisplayConnector::selectCursorRowIfNone() {
    focusPageList();
    const pageops::PageList& rows = m_context.pages;
    if (rows.rowCount() == 0 || rows.selectedCount() > 0)
        return;
    grid::GridSelectRow(m_context.GRIDDISP.rec(), m_context.GRIDDISP.surface(), rows.cursorRow(), true);
    m_context.GRIDDISP.refresh();
}

} // namespace app
