#pragma once

// The presentation of the page list: the sort mode, the states of the three sort label
// buttons SRTBTN(0..2), the first-level view of TOPBTN, and the commands that change them
// (button presses and the Display menu's sort, tree and level-colour items). It fills the
// list's row store from the catalogue for the chosen presentation and keeps the cursor on the
// same catalogue row. None of this state is stored in the settings; the window starts in URL
// order with all levels.
//
// It works on the grid record, the catalogue, the level colour table and the settings store it
// is given, and tells the window the rest through PresentationHost.

#include "catalogue/LevelLooks.h"
#include "presentation/SortList.h"

#include <array>

namespace catalogue {
class Catalogue;
}
namespace grid {
struct GridRec;
}
namespace settings {
class SettingsStore;
}

namespace presentation {

class PresentationHost;

struct PresentationData {
    grid::GridRec* list = nullptr;               // GRIDDISP's record
    catalogue::Catalogue* catalogue = nullptr;   // the view folder's catalogue
    std::array<int, 10>* levelColours = nullptr; // the level colour table
    bool* levelColouring = nullptr;              // COLOR: rows in their level's colour
    settings::SettingsStore* store = nullptr;    // TreeDisplay, COLOR, TopColor, ListForeCol
    qint64 displayColourCount = 1 << 24;
};

class ListPresentation {
public:
    ListPresentation(const PresentationData& data, PresentationHost& host);

    int sortMode() const { return m_sortMode; }
    bool sortButtonPressed(int i) const { return i >= 0 && i < 3 && m_sortButton[size_t(i)]; }
    bool firstLevelView() const { return m_firstLevel; }
    // The looks of the rows: the colour table, the list's TreeStep and tree lines, base 2.
    catalogue::LevelLookOptions looks() const;

    // ShowUrlOrder for the current view (the first-level view lists levels up to maxLevel).
    void showUrlOrder(int maxLevel = 1);
    // SortList by the current mode, with the "ソート中" console line while it runs.
    void sortList();
    // ShowUrlOrder (1), then SortList when a sort mode is set: how a new catalogue is shown.
    void showInPresentation();
    // Rebuilds the list and keeps the cursor on its catalogue row (its level-1 ancestor in
    // the first-level view).
    void ReapplyView();
    // Back to URL order with all buttons raised (nothing rebuilt).
    void resetSortModes();

    // SRTBTN(i) pressed with the left or the right mouse button; TOPBTN pressed.
    void pressSortButton(int i, bool rightButton);
    void pressLevelButton();

    // The Display menu: MENUSRTT, MENUDSRT(i), MENUDTOP, MENUDTRE, MENUDCOL, MENUDCSFT.
    void sortByFirstLevelTitle();
    void sortMenu(int i);
    void levelViewMenu();
    void toggleTreeDisplay();
    void toggleLevelColours();
    void shiftLevelColours();

    // The tree display item can be used only in URL order outside the first-level view.
    bool treeItemEnabled() const { return m_sortMode == SortUrl && !m_firstLevel; }

private:
    bool catalogueEmpty() const;
    int cursorCatalogueRow() const;
    int listRowOf(int catalogueRow) const;

    PresentationData m_data;
    PresentationHost& m_host;
    int m_sortMode = SortUrl;
    std::array<bool, 3> m_sortButton{};
    bool m_firstLevel = false;
    bool m_guard = false; // set while one button handler runs the other
};

} // namespace presentation
