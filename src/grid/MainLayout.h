#pragma once

// The main window's layout applied to its widgets: reads the control rectangles, runs the
// pure layout (WindowLayout.h), applies the result, lays out the two grids, stores the sizes,
// and drives the column border drag on the headers (XOR drag line, splitter pointer).
//
// The column border drag takes the press, move and release on the three header labels, with x
// inside the header in pixels. The controls are looked up among the children of the client by
// their objectName ("CACLST", "ITMNAM0", "VERDSP1", ...) each time the layout runs; a control the
// window does not have is skipped.

#include "grid/ColumnDrag.h"
#include "grid/WindowLayout.h"

#include <array>

class QScrollBar;
class QString;
class QWidget;

namespace settings {
class SettingsStore;
}

namespace grid {

class GridView;

class MainLayout {
public:
    LayoutState state;
    settings::SettingsStore* store = nullptr;
    bool consoleRight = true;
    bool prevInternal = true;
    int tx = 0; // 0: the screen's twips per pixel
    int ty = 0;
    bool layoutFlag = false; // set while the layout runs: the form's paint event does nothing

    // The window to lay out. form: the top-level window; client: the widget the controls stand on.
    // The resize handler and the console layout take them too.
    void attach(QWidget* form, QWidget* client);
    // The client's control named `name`, null when there is none (or no client yet).
    QWidget* control(const QString& name) const;
    GridView* grid(const QString& name) const;
    QScrollBar* scrollBar(const QString& name) const;

    // The resize handler.
    void onResize(QWidget* form, QWidget* client);
    void consoleRightLayout(QWidget* form, QWidget* client);

    void headerPress(int header, int xPixels);
    void headerMove(int header, int xPixels, bool buttonHeld);
    void headerRelease(int header);
    const ColumnDrag& drag() const { return m_drag; }

    // Reading and applying the rectangles (twips) of the controls.
    LayoutRects readRects() const;
    void applyRects(const LayoutRects& rects);
    LayoutInput input(QWidget* form, QWidget* client) const;

private:
    void toggleDragLine();
    QWidget* m_form = nullptr;
    QWidget* m_client = nullptr;
    ColumnDrag m_drag;
    bool m_lineShown = false;
};

} // namespace grid
