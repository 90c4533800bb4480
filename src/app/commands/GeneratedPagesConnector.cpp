#include "app/commands/GeneratedPagesConnector.h"

#include "app/WindowContext.h"
#include "app/commands/DisplayConnector.h"
#include "dialogs/FolderComboBox.h"
#include "browser/ImageListPage.h"
#include "browser/LinkPage.h"
#include "grid/GridInput.h"
#include "grid/PageListView.h"
#include "platform/Desktop.h"

#include <QAction>

namespace app {

using browser::ImageListPage;
using browser::LinkPage;

GeneratedPagesConnector::GeneratedPagesConnector(WindowContext& context, DisplayConnector& display)
    : m_context(context), m_display(display),
      m_linkPage(std::make_unique<LinkPage>(m_context.core.folders, m_context.core.texts,
                                            m_display.display().state(), *this)) {
    for (int i = 0; i < 3; ++i) {
        if (QAction* a = m_context.action(QStringLiteral("MENUMPIC%1").arg(i)))
            QObject::connect(a, &QAction::triggered, this, [this, i] { buildImageList(i); });
    }
    if (QAction* a = m_context.action(QStringLiteral("MENUMLNK")))
        QObject::connect(a, &QAction::triggered, this, [this] { buildLinkPage(); });
    if (QAction* a = m_context.action(QStringLiteral("MENUSELL")))
        QObject::connect(a, &QAction::triggered, this, [this] { selectLinkPageRows(); });
}

GeneratedPagesConnector::~GeneratedPagesConnector() = default;

void GeneratedPagesConnector::buildImageList(int sortIndex) {
    // The menu closes before the work starts.
    platform::processPendingEvents();
    ImageListPage page(m_display.display().state(), *this);
    page.build(m_context.CACLST ? m_context.CACLST->currentText() : QString(), sortIndex);
}

void GeneratedPagesConnector::buildLinkPage() {
    if (!m_context.GRIDDISP)
        return;
    platform::processPendingEvents();
    m_linkPage->build(m_context.GRIDDISP->rec(), m_context.core.state.windowsFolder);
}

void GeneratedPagesConnector::selectLinkPageRows() {
    if (!m_context.GRIDDISP)
        return;
    platform::processPendingEvents();
    m_linkPage->selectListed(m_context.GRIDDISP->rec());
}

int GeneratedPagesConnector::addConsoleLine(const QString& text, int colour, bool scroll) {
    return m_display.addConsoleLine(text, colour, scroll);
}

void GeneratedPagesConnector::setConsoleLine(int index, const QString& text) {
    m_display.setConsoleLine(index, text);
}

void GeneratedPagesConnector::showConsoleFromTop() {
    m_display.showConsoleFromTop();
}

void GeneratedPagesConnector::setBusyPointer(bool busy) {
    platform::setPointer(busy ? platform::Pointer::Hourglass : platform::Pointer::Default);
}

void GeneratedPagesConnector::message(const QString& text) {
    platform::messageBox(m_context.window, text);
}

void GeneratedPagesConnector::beep() {
    platform::beep();
}

void GeneratedPagesConnector::clearConsole() {
    m_display.clearConsole();
}

void GeneratedPagesConnector::redrawConsole() {
    m_display.redrawConsole();
}

void GeneratedPagesConnector::focusPageList() {
    if (m_context.GRIDDISP)
        m_context.GRIDDISP->setFocus();
}

void GeneratedPagesConnector::focusDestinationBox() {
    if (m_context.DIRLST)
        m_context.DIRLST->setFocus();
}

void GeneratedPagesConnector::setConsoleSourceFolder(const QString& folder) {
    m_display.setConsoleSourceFolder(folder);
}

void GeneratedPagesConnector::selectListRow(int row) {
    if (!m_context.GRIDDISP)
        return;
    grid::GridSelectRow(m_context.GRIDDISP->rec(), m_context.GRIDDISP->surface(), row, true);
}

void GeneratedPagesConnector::goListRow(int row) {
    if (!m_context.GRIDDISP)
        return;
    grid::GridGoRowRefresh(m_context.GRIDDISP->rec(), m_context.GRIDDISP->surface(), m_context.GRIDDISP->scrollBar(),
                           row);
    m_context.GRIDDISP->refresh();
}

} // namespace app
