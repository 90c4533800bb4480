#include "app/commands/CatalogueView.h"

#include "app/ListForm.h"
#include "app/ProgressStrip.h"
#include "app/WorkRunner.h"
#include "app/commands/DisplayConnector.h"
#include "app/commands/PresentationControls.h"
#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueTexts.h"
#include "catalogue/Refresh.h"
#include "console/ImageConsole.h"
#include "dialogs/FolderComboBox.h"
#include "dialogs/MainWindowLock.h"
#include "dialogs/PickFolder.h"
#include "grid/GridInput.h"
#include "grid/GridPaint.h"
#include "grid/GridView.h"
#include "grid/PageListView.h"
#include "grid/RowStore.h"
#include "platform/Desktop.h"
#include "presentation/StatusBox.h"
#include "presentation/UrlOrder.h"
#include "settings/FolderRegistry.h"

#include <QAction>
#include <QPushButton>
#include <QLabel>
#include <QTimer>

#include <vector>

namespace app {

QString CatalogueView::pickFolder(const QString& caption, const QString& startFolder) {
    const QString folder = dialogs::PickFolder(caption, startFolder);
    m_form.show();
    m_form.activateWindow();
    return folder;
}

void CatalogueView::showMessage(const QString& text) {
    platform::messageBox(&m_form, text);
}

void CatalogueView::reportError(const QString& text) {
    platform::messageBox(&m_form, text, platform::Buttons::Ok, platform::Icon::Critical);
}

void CatalogueView::beep() {
    platform::beep();
}

void CatalogueView::clearStatus() {
    m_form.m_console->clearConsole();
}

void CatalogueView::appendStatusLine(const QString& line) {
    appendConsoleLine(line, 0);
}

void CatalogueView::setStatusLine(int index, const QString& line) {
    grid::GridRec& g = m_form.CONGRD->rec();
    while (g.RowCount <= index)
        m_form.m_console->addConsoleLine(QString(), 0, false);
    m_form.m_console->setConsoleLine(index, line);
}

void CatalogueView::setBusyPointer(bool busy) {
    platform::setPointer(busy ? platform::Pointer::Hourglass : platform::Pointer::Default);
}

void CatalogueView::setWindowEnabled(bool enabled) {
    dialogs::setMainWindowEnabled(&m_form, enabled);
}

void CatalogueView::processEvents() {
    platform::processPendingEvents();
}

void CatalogueView::letEventsRun(const std::function<void()>& beforeUserInput) {
    platform::processPendingEvents(beforeUserInput);
}

util::LongWork* CatalogueView::longWork() {
    // Every build of the catalogue (the first one, another view folder, a refresh) runs as one
    // long command: the window paints and shows its count, and a close only hides the window
    // until the build has stopped.
    return m_form.m_work.get();
}

QString CatalogueView::listViewFolders(const QString& folder) {
    return m_form.m_registry->listViewFolders(folder);
}

bool CatalogueView::takeRefreshRequest(const QString& folder) {
    return m_form.m_registry->takeRefreshRequest(folder);
}

void CatalogueView::removeShowFiles() {
    if (m_form.m_display)
        m_form.m_display->removeShowFiles();
}

void CatalogueView::saveChangedLists() {
    m_form.m_refresh->SaveChangedLists();
}

catalogue::LevelLookOptions CatalogueView::levelLooks() const {
    catalogue::LevelLookOptions looks;
    looks.colours = m_form.m_core.state.levelColours;
    looks.indentStep = m_form.GRIDDISP->rec().TreeStep;
    looks.indentBase = 2;
    looks.treeDisplay = m_form.GRIDDISP->rec().TreeLines;
    return looks;
}

void CatalogueView::showCatalogue(const catalogue::Catalogue& catalogue) {
    grid::GridRec& g = m_form.GRIDDISP->rec();
    grid::GridClear(g, &m_form.GRIDDISP->surface(), m_form.GRIDDISP->scrollBar());
    if (&catalogue == &m_form.m_core.texts.catalogue) {
        presentation::ShowUrlOrder(g, m_form.m_core.texts.catalogue, levelLooks());
    } else {
        // The rows built so far, shown before the assembly ends.
        catalogue::Catalogue early = catalogue;
        presentation::ShowUrlOrder(g, early, levelLooks());
    }
    grid::GridGoRowRefresh(g, m_form.GRIDDISP->surface(), m_form.GRIDDISP->scrollBar(), 0);
}

void CatalogueView::showEarlyRows(const catalogue::Catalogue& rowsSoFar) {
    showCatalogue(rowsSoFar);
    platform::processPendingEvents();
}

void CatalogueView::showAssembledCatalogue(const catalogue::Catalogue& catalogue) {
    showLoadedCatalogue(catalogue);
}

void CatalogueView::showLoadedCatalogue(const catalogue::Catalogue& catalogue) {
    // A catalogue in its place is shown in the current presentation (sort order, first level).
    if (&catalogue != &m_form.m_core.texts.catalogue) {
        showCatalogue(catalogue);
        return;
    }
    m_form.m_controls->showLoadedCatalogue();
}

void CatalogueView::resetSortModes() {
    m_form.m_controls->resetSortModes();
}

void CatalogueView::setRowMark(int row, QChar state) {
    grid::GridRec& g = m_form.GRIDDISP->rec();
    const catalogue::Catalogue& catalogue = m_form.m_core.texts.catalogue;
    const auto shows = [&](int r) { return catalogue.catalogueRowOf(r) == row; };
    // The display row of a catalogue row is the same row until the list is sorted.
    int found = row >= 0 && row < g.RowCount && shows(row) ? row : -1;
    for (int r = 0; found < 0 && r < g.RowCount; ++r)
        if (shows(r))
            found = r;
    if (found < 0)
        return;
    if (found < g.Marks.size())
        g.Marks[found] = state;
    grid::GridDrawRow(g, m_form.GRIDDISP->surface(), found);
}

void CatalogueView::catalogueRowsChanged(const QHash<int, std::pair<QString, QString>>& rows) {
    grid::GridRec& g = m_form.GRIDDISP->rec();
    const QList<qint32>& order = m_form.m_core.texts.catalogue.order;
    std::vector<int> displayRowOf(size_t(std::max<qsizetype>(order.size(), g.RowCount)), -1);
    for (int r = 0; r < g.RowCount; ++r) {
        const int row = m_form.m_core.texts.catalogue.catalogueRowOf(r);
        if (row >= 0 && row < int(displayRowOf.size()))
            displayRowOf[size_t(row)] = r;
    }
    // One batch: the row store moves its text and shifts its index once for all the rows.
    std::vector<grid::CellChange> changes;
    changes.reserve(size_t(rows.size()) * 2);
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        const int row = it.key();
        if (row < 0 || row >= int(displayRowOf.size()) || displayRowOf[size_t(row)] < 0)
            continue;
        changes.push_back({0, displayRowOf[size_t(row)], it->first});
        changes.push_back({1, displayRowOf[size_t(row)], it->second});
    }
    grid::GridSetCells(g, &m_form.GRIDDISP->surface(), changes);
    m_form.GRIDDISP->refresh();
}

void CatalogueView::focusPageGrid() {
    m_form.GRIDDISP->setFocus();
}

void CatalogueView::deferredCloseDue() {
    // A close that arrived while the title cache was built: at start-up the start-up routine
    // carries it out when the load returns; after a later folder change the window, already
    // hidden, closes as soon as the build has returned.
    if (!m_form.m_core.state.loading)
        QTimer::singleShot(0, &m_form, [this] { m_form.close(); });
}

int CatalogueView::pageRowsVisible() const {
    return qMax(1, m_form.GRIDDISP->rec().PageRows);
}

void CatalogueView::clearPageGrid() {
    grid::GridClear(m_form.GRIDDISP->rec(), &m_form.GRIDDISP->surface(), m_form.GRIDDISP->scrollBar());
    m_form.GRIDDISP->refresh();
}

bool CatalogueView::longWorkShown() const {
    return m_form.m_work && m_form.m_work->running();
}

void CatalogueView::progressFrame() {
    // Within a long command the bar shows the command's count instead.
    if (longWorkShown())
        return;
    m_form.m_progress->place(m_form.COPBTN->y(), m_form.m_core.state.twipsPerPixelX,
                             m_form.m_core.state.twipsPerPixelY);
    m_form.m_progress->clearBar();
    m_form.m_progress->show();
    m_form.m_progress->raise();
}

void CatalogueView::progressClear() {
    if (!longWorkShown())
        m_form.m_progress->clearBar();
}

void CatalogueView::progressStep(int filled) {
    // The bar moves at most 50 times a phase. Within a long command (every build of the
    // catalogue in the window) the command's count takes its place; otherwise only the bar is
    // drawn, so no command can start in the middle of the assembly.
    if (longWorkShown())
        return;
    m_form.m_progress->setFilled(filled);
    m_form.m_progress->repaint();
}

void CatalogueView::progressErase() {
    if (!longWorkShown())
        m_form.m_progress->hide();
}

void CatalogueView::appendConsoleLine(const QString& line, quint8 colour) {
    m_form.m_console->addConsoleLine(line, colour);
}

void CatalogueView::replaceLastStatusLine(const QString& line) {
    m_form.m_console->replaceLastLine(line);
}

void CatalogueView::showCounts() {
    for (const QString& line : presentation::countLines(m_form.m_core.texts))
        appendConsoleLine(line, 2);
    showFreeSpace(m_form.m_core.folders.viewFolder);
}

void CatalogueView::showFreeSpace(const QString& path) {
    appendConsoleLine(presentation::freeSpaceLine(path), 2);
}

void CatalogueView::setCommandButtonsVisible(bool visible) {
    // Within a long command the count stands over the buttons, and puts them back at its end.
    if (longWorkShown())
        return;
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_form.COPBTN, m_form.DELBTN, m_form.FNDBTN, m_form.REFBTN, m_form.LSTNAM})
        w->setVisible(visible);
}

void CatalogueView::setFolderControlsEnabled(bool enabled) {
    m_form.DELBTN->setEnabled(enabled);
    m_form.CACLST->setEnabled(enabled);
}

void CatalogueView::setRefreshMenusEnabled(bool enabled) {
    m_refreshMenusEnabled = enabled;
    m_form.m_actionState.updateActionState();
}

void CatalogueView::addActionRules(ActionState& state) {
    for (const char* name : {"MENUFNURL", "MENUOURL"})
        state.setRule(QString::fromLatin1(name), [this] { return m_refreshMenusEnabled; });
}

void CatalogueView::allAddressesModeChanged(bool on) {
    m_form.action(QStringLiteral("MENUOURL"))->setChecked(on);
}

} // namespace app
