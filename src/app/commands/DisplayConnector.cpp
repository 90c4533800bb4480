#include "app/commands/DisplayConnector.h"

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

namespace browser {

DisplayConnector::DisplayConnector(DisplaySetup setup)
    : m_setup(std::move(setup)), m_display(*m_setup.folders, *m_setup.texts, *this) {
    if (m_setup.DSPBTN) {
        // A left click (or the space key) shows; the right button is seen by the filter.
        QObject::connect(m_setup.DSPBTN, &QPushButton::clicked, this, [this] { showSelected(); });
        m_setup.DSPBTN->installEventFilter(this);
    }
    if (m_setup.action) {
        if (QAction* a = m_setup.action(QStringLiteral("MENUDDSP")))
            QObject::connect(a, &QAction::triggered, this, [this] { showSelected(); });
        if (QAction* a = m_setup.action(QStringLiteral("MENUDURL")))
            QObject::connect(a, &QAction::triggered, this, [this] { connectToAddress(); });
    }
    if (m_setup.GRIDDISP)
        QObject::connect(m_setup.GRIDDISP, &grid::PageListView::showSelectedRequested, this,
                         [this] { showSelected(); });
}

DisplayConnector::~DisplayConnector() = default;

void DisplayConnector::showSelected() {
    if (m_setup.GRIDDISP)
        m_display.display(m_setup.GRIDDISP->rec());
}

void DisplayConnector::connectToAddress() {
    if (m_setup.GRIDDISP)
        m_display.connect(m_setup.GRIDDISP->rec());
}

bool DisplayConnector::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_setup.DSPBTN && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        connectToAddress();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

console::ConsoleLines DisplayConnector::lines() const {
    return console::ConsoleLines(m_setup.console, m_setup.CONGRD, m_setup.ui);
}

int DisplayConnector::addConsoleLine(const QString& text, int colour, bool scroll) {
    return lines().add(text, colour, scroll);
}

void DisplayConnector::setConsoleLine(int index, const QString& text) {
    lines().set(index, text);
}

void DisplayConnector::showConsoleFromTop() {
    lines().showFromTop();
}

void DisplayConnector::setBusyPointer(bool busy) {
    platform::setPointer(busy ? platform::Pointer::Hourglass : platform::Pointer::Default);
}

void DisplayConnector::message(const QString& text) {
    platform::messageBox(m_setup.window, text);
}

void DisplayConnector::beep() {
    platform::beep();
}

void DisplayConnector::clearConsole() {
    lines().clear();
}

void DisplayConnector::redrawConsole() {
    lines().redraw();
}

void DisplayConnector::focusPageList() {
    if (m_setup.GRIDDISP)
        m_setup.GRIDDISP->setFocus();
}

void DisplayConnector::setConsoleSourceFolder(const QString& folder) {
    if (m_setup.setSourceFolder)
        m_setup.setSourceFolder(folder);
}

void DisplayConnector::selectCursorRowIfNone() {
    focusPageList();
    if (!m_setup.GRIDDISP)
        return;
    grid::GridRec& g = m_setup.GRIDDISP->rec();
    if (g.RowCount == 0)
        return;
    for (int r = 0; r < g.RowCount; ++r) {
        if (g.isSelected(r))
            return;
    }
    grid::GridSelectRow(g, m_setup.GRIDDISP->surface(), g.CurRow, true);
    m_setup.GRIDDISP->refresh();
}

} // namespace browser
