#pragma once

// What the assembly, the level tree and the refresh flows ask of the main window beyond
// CatalogueUi: the progress bar, the command buttons, the page grid and the status box lines
// of the view folder. The catalogue itself is handed over as a catalogue::Catalogue; the
// window puts it into its grid (catalogue/CatalogueToGrid.h) with the looks of LevelLooks.h.
// Every function has a do-nothing default.

#include "catalogue/CatalogueUi.h"

#include <QHash>
#include <QList>
#include <QString>

#include <climits>
#include <functional>

namespace catalogue {

class Catalogue;

class AssemblyUi : public CatalogueUi {
public:
    // The progress bar below the save button: its sunken frame, the start of a phase (cleared),
    // `filled` of its 50 steps filled, and erased in the menu-bar colour at the end.
    virtual void progressFrame() {}
    virtual void progressClear() {}
    virtual void progressStep(int filled) {}
    virtual void progressErase() {}

    // Replaces the status box's last line (appends one when the box is empty).
    virtual void replaceLastStatusLine(const QString& line) {}
    // The counts of the view folder and its drive's free space; the free space of `path`'s drive.
    virtual void showCounts() {}
    virtual void showFreeSpace(const QString& path) {}

    // COPBTN, DELBTN, FNDBTN, REFBTN and LSTNAM shown or hidden.
    virtual void setCommandButtonsVisible(bool visible) {}
    // DELBTN and CACLST enabled or disabled (the title cache build).
    virtual void setFolderControlsEnabled(bool enabled) {}
    // The menu items MENUFNURL and MENUOURL enabled or disabled (the refresh command).
    virtual void setRefreshMenusEnabled(bool enabled) {}
    // MENUOURL's check mark follows the all-addresses mode.
    virtual void allAddressesModeChanged(bool on) {}
    // A sort order or the first-level view is active: release SRTBTN and TOPBTN and return to
    // URL order with all levels.
    virtual void resetSortModes() {}

    // The page grid emptied.
    virtual void clearPageGrid() {}
    // How many rows the page grid shows at once; the first screenful is drawn when the rows
    // being built first exceed it.
    virtual int pageRowsVisible() const { return INT_MAX; }
    // The rows built so far (identity order): put them into the grid with their colours and,
    // unless the tree display is on, the base indent, and redraw.
    virtual void showEarlyRows(const Catalogue& rowsSoFar) {}
    // A finished assembly: put the catalogue into the grid, apply the level colours and indents
    // (the base indent when the tree display is off), put the cursor and the first visible row
    // at row 0 and draw.
    virtual void showAssembledCatalogue(const Catalogue& catalogue) {}
    // A catalogue loaded from its list file: put it into the grid, re-apply the current order
    // and redraw.
    virtual void showLoadedCatalogue(const Catalogue& catalogue) {}
    // Catalogue row `row` got the state character `state`: set it in the grid's Marks at the
    // display row that shows it and redraw that row.
    virtual void setRowMark(int row, QChar state) {}
    // These catalogue rows got these titles and addresses (the file names stay), already in the
    // row text: update cells 0 and 1 of the display rows that show them.
    virtual void catalogueRowsChanged(const QHash<int, std::pair<QString, QString>>& rows) {}

    // Lets pending window messages run like processEvents, calling `beforeUserInput` first
    // whenever they hold user input (keys, mouse buttons, a close), so work that a long flow
    // keeps back for one batch is in place before a command sees the catalogue.
    virtual void letEventsRun(const std::function<void()>& beforeUserInput) {
        beforeUserInput();
        processEvents();
    }

    // The focus on the page grid.
    virtual void focusPageGrid() {}
    // A close arrived while the title cache was built: the window is hidden and nothing was
    // enabled again. The window decides whether to carry out the close now.
    virtual void deferredCloseDue() {}
};

} // namespace catalogue
