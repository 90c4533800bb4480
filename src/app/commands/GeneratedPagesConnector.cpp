#include "app/commands/GeneratedPagesConnector.h"

#include "app/commands/DisplayConnector.h"
#include "browser/ImageListPage.h"
#include "browser/LinkPage.h"
#include "grid/GridInput.h"
#include "grid/PageListView.h"
#include "platform/Desktop.h"

#include <QAction>

namespace browser {

GeneratedPagesConnector::GeneratedPagesConnector(GeneratedPagesSetup setup) : m_setup(std::move(setup)) {
    if (m_setup.display && m_setup.folders && m_setup.texts)
        m_linkPage =
            std::make_unique<LinkPage>(*m_setup.folders, *m_setup.texts, m_setup.display->display().state(), *this);
    if (m_setup.action) {
        for (int i = 0; i < 3; ++i) {
            if (QAction* a = m_setup.action(QStringLiteral("MENUMPIC%1").arg(i)))
                QObject::connect(a, &QAction::triggered, this, [this, i] { buildImageList(i); });
        }
        if (QAction* a = m_setup.action(QStringLiteral("MENUMLNK")))
            QObject::connect(a, &QAction::triggered, this, [this] { buildLinkPage(); });
        if (QAction* a = m_setup.action(QStringLiteral("MENUSELL")))
            QObject::connect(a, &QAction::triggered, this, [this] { selectLinkPageRows(); });
    }
}

GeneratedPagesConnector::~GeneratedPagesConnector() = default;

void GeneratedPagesConnector::buildImageList(int sortIndex) {
    if (!m_setup.display)
        return;
    // The menu closes before the work starts.
    platform::processPendingEvents();
    ImageListPage page(m_setup.display->display().state(), *this);
    page.build(m_setup.viewFolderText ? m_setup.viewFolderText() : QString(), sortIndex);
}

void GeneratedPagesConnector::buildLinkPage() {
    if (!m_linkPage || !m_setup.GRIDDISP)
        return;
    platform::processPendingEvents();
    m_linkPage->build(m_setup.GRIDDISP->rec(), m_setup.windowsFolder ? m_setup.windowsFolder() : QString());
}

void GeneratedPagesConnector::selectLinkPageRows() {
    if (!m_linkPage || !m_setup.GRIDDISP)
        return;
    platform::processPendingEvents();
    m_linkPage->selectListed(m_setup.GRIDDISP->rec());
}

int GeneratedPagesConnector::addConsoleLine(const QString& text, int colour, bool scroll) {
    return m_setup.display ? m_setup.display->addConsoleLine(text, colour, scroll) : -1;
}

void GeneratedPagesConnector::setConsoleLine(int index, const QString& text) {
    if (m_setup.display)
        m_setup.display->setConsoleLine(index, text);
}

void GeneratedPagesConnector::showConsoleFromTop() {
    if (m_setup.display)
        m_setup.display->showConsoleFromTop();
}

void GeneratedPagesConnector::setBusyPointer(bool busy) {
    platform::setPointer(busy ? platform::Pointer::Hourglass : platform::Pointer::Default);
}

void GeneratedPagesConnector::message(const QString& text) {
    platform::messageBox(m_setup.window, text);
}

void GeneratedPagesConnector::beep() {
    platform::beep();
}

void GeneratedPagesConnector::clearConsole() {
    if (m_setup.display)
        m_setup.display->clearConsole();
}

void GeneratedPagesConnector::redrawConsole() {
    if (m_setup.display)
        m_setup.display->redrawConsole();
}

void GeneratedPagesConnector::focusPageList() {
    if (m_setup.GRIDDISP)
        m_setup.GRIDDISP->setFocus();
}

void GeneratedPagesConnector::focusDestinationBox() {
    if (m_setup.focusDestinationBox)
        m_setup.focusDestinationBox();
}

void GeneratedPagesConnector::setConsoleSourceFolder(const QString& folder) {
    if (m_setup.display)
        m_setup.display->setConsoleSourceFolder(folder);
}

void GeneratedPagesConnector::selectListRow(int row) {
    if (!m_setup.GRIDDISP)
        return;
    grid::GridSelectRow(m_setup.GRIDDISP->rec(), m_setup.GRIDDISP->surface(), row, true);
}

void GeneratedPagesConnector::goListRow(int row) {
    if (!m_setup.GRIDDISP)
        return;
    grid::GridGoRowRefresh(m_setup.GRIDDISP->rec(), m_setup.GRIDDISP->surface(), m_setup.GRIDDISP->scrollBar(), row);
    m_setup.GRIDDISP->refresh();
}

} // namespace browser
