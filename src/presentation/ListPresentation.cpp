/*
 * Decides which catalogue rows the list shows and in what order, and puts the cursor back after a
 * rebuild. A sort or view command changes m_sortMode, m_sortButton or m_firstLevel, then the list
 * is filled in URL order, sorted if a mode is set, and the cursor's catalogue row is looked up in
 * the new order. Sorting by first-level title and the first-level view exclude each other, so each
 * button handler may run the other; m_guard then holds back the inner one's rebuild.
 */
#include "presentation/ListPresentation.h"

#include "catalogue/Catalogue.h"
#include "grid/GridRec.h"
#include "presentation/ListRows.h"
#include "presentation/PresentationHost.h"
#include "presentation/UrlOrder.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"

#include <algorithm>

namespace presentation {

namespace keys = settings::keys;

namespace {

constexpr quint32 kSortingBackground = 0xC0FFFF;
constexpr quint32 kWhite = 0xFFFFFF;
constexpr int kIndentBase = 2;

} // namespace

ListPresentation::ListPresentation(const PresentationData& data, PresentationHost& host) : m_data(data), m_host(host) {}

catalogue::LevelLookOptions ListPresentation::looks() const {
    catalogue::LevelLookOptions looks;
    if (m_data.levelColours)
        looks.colours = *m_data.levelColours;
    looks.indentStep = m_data.list->TreeStep;
    looks.indentBase = kIndentBase;
    looks.treeDisplay = m_data.list->TreeLines;
    return looks;
}

bool ListPresentation::catalogueEmpty() const {
    return m_data.catalogue->rowCount() == 0;
}

// Gives the list's cursor as a catalogue row, clamped to the listed rows, or -1 for an empty list.
// It has to be read before a rebuild, which changes what the list rows stand for.
int ListPresentation::cursorCatalogueRow() const {
    const grid::GridRec& g = *m_data.list;
    if (g.RowCount <= 0)
        return -1;
    const int r = std::clamp(g.CurRow, 0, g.RowCount - 1);
    return m_data.catalogue->catalogueRowOf(r);
}

int ListPresentation::listRowOf(int catalogueRow) const {
    const grid::GridRec& g = *m_data.list;
    const QList<qint32>& order = m_data.catalogue->order;
    for (int r = 0; r < g.RowCount && r < order.size(); ++r)
        if (order.at(r) == catalogueRow)
            return r;
    return -1;
}

void ListPresentation::showUrlOrder(int maxLevel) {
    ShowUrlOrder(*m_data.list, *m_data.catalogue, looks(), m_firstLevel, maxLevel);
}

void ListPresentation::sortList() {
    if (m_sortMode == SortUrl)
        return;
    m_host.setBusyPointer(true);
    m_host.setConsoleBackground(kSortingBackground);
    m_host.clearConsole();
    m_host.appendConsoleLine(QStringLiteral("　　ソート中"));
    SortList(*m_data.list, *m_data.catalogue, looks(), m_sortMode);
    m_host.setConsoleBackground(kWhite);
    m_host.clearConsole();
    m_host.showFreeSpace();
    m_host.setBusyPointer(false);
}

void ListPresentation::showInPresentation() {
    showUrlOrder(1);
    if (m_sortMode != SortUrl)
        sortList();
}

void ListPresentation::ReapplyView() {
    if (catalogueEmpty())
        return;
    m_host.clearSelection();
    int e = std::max(cursorCatalogueRow(), 0);
    // Climbs to the nearest earlier row whose level is less than 2. With levels 1, 2, 3 in rows 4
    // to 6, a cursor on row 6 ends on row 4.
    if (m_firstLevel)
        while (e > 0 && catalogueLevel(*m_data.catalogue, e) >= 2)
            --e;
    showInPresentation();
    const int row = listRowOf(e);
    // A catalogue row that is not listed puts the cursor on the last row.
    m_host.goRowRefresh(row >= 0 ? row : std::max(m_data.list->RowCount - 1, 0));
    m_host.clearConsole();
    m_host.showFreeSpace();
}

void ListPresentation::resetSortModes() {
    m_sortMode = SortUrl;
    m_sortButton.fill(false);
    m_firstLevel = false;
    m_host.labelButtonsChanged();
}

// Acts as a switch: pressing a raised button lowers it and raises the others, pressing a lowered
// one returns to URL order, with either mouse button. Button i stands for mode i + 1, so button 1
// gives mode 2; the right mouse button on button 0 chooses the first-level title sort instead.
void ListPresentation::pressSortButton(int i, bool rightButton) {
    if (i < 0 || i > 2)
        return;
    const bool pressed = !m_sortButton[size_t(i)];
    m_sortButton.fill(false);
    m_sortButton[size_t(i)] = pressed;
    if (pressed) {
        if (rightButton && i == 0) {
            m_sortMode = SortFirstLevelTitle;
            if (m_firstLevel) {
                m_guard = true;
                pressLevelButton();
                m_guard = false;
            }
        } else {
            m_sortMode = i + 1;
        }
    } else {
        m_sortMode = SortUrl;
    }
    m_host.labelButtonsChanged();
    if (m_guard || catalogueEmpty())
        return;
    const int e = cursorCatalogueRow();
    showInPresentation();
    m_host.clearSelection();
    // A row that is no longer listed sends the cursor to row 0, not to the last row as in
    // ReapplyView.
    m_host.goRowRefresh(std::max(listRowOf(e), 0));
}

void ListPresentation::pressLevelButton() {
    // In this mode button 0 is down, so pressing it releases it. pressSortButton has already set
    // the mode when it calls this method, and without the guard test its button would be released
    // again at once.
    if (m_sortMode == SortFirstLevelTitle && !m_guard) {
        m_guard = true;
        pressSortButton(0, true);
        m_guard = false;
    }
    m_firstLevel = !m_firstLevel;
    m_host.labelButtonsChanged();
    if (!m_guard)
        ReapplyView();
}

void ListPresentation::sortByFirstLevelTitle() {
    if (m_sortMode == SortFirstLevelTitle)
        return;
    if (m_sortMode == SortTitle) {
        // Release the title button without rebuilding; the press below rebuilds.
        m_guard = true;
        pressSortButton(0, false);
        m_guard = false;
    }
    pressSortButton(0, true);
}

void ListPresentation::sortMenu(int i) {
    m_host.processEvents();
    switch (i) {
    case 0:
        if (m_sortMode == SortUrl)
            return;
        for (int b = 0; b < 3; ++b)
            if (m_sortButton[size_t(b)]) {
                pressSortButton(b, false);
                return;
            }
        // No button looks pressed although a mode is set: just return to URL order.
        m_sortMode = SortUrl;
        if (!catalogueEmpty())
            ReapplyView();
        return;
    case 1:
        // Button 0 is down for the first-level title sort too, so it is raised first; the press
        // below then lowers it for the plain title sort.
        if (m_sortMode == SortFirstLevelTitle) {
            m_guard = true;
            pressSortButton(0, false);
            m_guard = false;
        }
        if (m_sortMode == SortTitle)
            return;
        pressSortButton(0, false);
        return;
    case 2:
    case 3:
        if (m_sortMode == i)
            return;
        pressSortButton(i - 1, false);
        return;
    default:
        return;
    }
}

void ListPresentation::levelViewMenu() {
    m_host.processEvents();
    pressLevelButton();
}

void ListPresentation::toggleTreeDisplay() {
    m_host.processEvents();
    grid::GridRec& g = *m_data.list;
    // Flipped before the rebuild because looks() takes TreeLines from the record. No sort follows,
    // as treeItemEnabled allows the item in URL order only.
    g.TreeLines = !g.TreeLines;
    m_data.store->writeFlag(keys::TreeDisplay, g.TreeLines);
    showUrlOrder(1);
    m_host.redrawList();
}

void ListPresentation::toggleLevelColours() {
    m_host.processEvents();
    const bool on = !(m_data.levelColouring && *m_data.levelColouring);
    if (m_data.levelColouring)
        *m_data.levelColouring = on;
    m_data.list->LevelColors = on;
    const auto defaults = keys::colourDefaults(m_data.displayColourCount);
    m_host.setListForeColour(m_data.store->readColour(keys::ListForeCol, defaults.listFore));
    if (!catalogueEmpty())
        m_host.redrawList();
    m_host.focusList();
    m_data.store->writeSwitch(keys::COLOR, on);
}

void ListPresentation::shiftLevelColours() {
    // The first colour goes to the end and the others move up one place.
    if (m_data.levelColours)
        std::rotate(m_data.levelColours->begin(), m_data.levelColours->begin() + 1, m_data.levelColours->end());
    ReapplyView();
    int top = m_data.store->readNumber(keys::TopColor, 1);
    if (top < 1 || top > 10)
        top = 1;
    // Counts the shift round 1 to 10: 3 becomes 4 and 10 becomes 1. It is stored even when the
    // catalogue is empty and ReapplyView did nothing.
    m_data.store->writeNumber(keys::TopColor, top % 10 + 1);
}

} // namespace presentation
