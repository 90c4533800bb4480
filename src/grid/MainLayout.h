#pragma once

// The main window's layout applied to its widgets: reads the control rectangles, runs the
// pure layout (WindowLayout.h), applies the result, lays out the two grids, stores the sizes,
// and drives the column border drag on the headers (XOR drag line, splitter pointer).
//
// The column border drag takes the press, move and release on the three header labels, with x
// inside the header in pixels. Controls a window does not have may stay null; they are skipped.

#include "grid/ColumnDrag.h"
#include "grid/WindowLayout.h"

#include <array>

class QScrollBar;
class QWidget;

namespace settings {
class SettingsStore;
}

namespace grid {

class GridView;

struct LayoutWidgets {
    QWidget* CACLST = nullptr;
    QWidget* Label1 = nullptr;
    GridView* GRIDDISP = nullptr;
    QScrollBar* SCRBAR = nullptr;
    std::array<QWidget*, 3> ITMNAM{};
    std::array<QWidget*, 3> SRTBTN{};
    QWidget* TOPBTN = nullptr;
    QWidget* PRVBTN = nullptr;
    std::array<QWidget*, 2> VERDSP{};
    QWidget* LOGIMG = nullptr;
    GridView* CONGRD = nullptr;
    QScrollBar* SCRCON = nullptr;
    QWidget* PICVIW = nullptr;
    QWidget* COPBTN = nullptr;
    QWidget* DELBTN = nullptr;
    QWidget* FNDBTN = nullptr;
    QWidget* REFBTN = nullptr;
    QWidget* DSPBTN = nullptr;
    QWidget* LSTNAM = nullptr;
    QWidget* DIRLST = nullptr;

    // The controls of that name among the children of `client` (their objectName: "CACLST",
    // "ITMNAM0", "VERDSP1", ...); a name none has stays null.
    static LayoutWidgets find(const QWidget& client);
};

class MainLayout {
public:
    LayoutWidgets widgets;
    LayoutState state;
    settings::SettingsStore* store = nullptr;
    bool consoleRight = true;
    bool prevInternal = true;
    int tx = 0; // 0: the screen's twips per pixel
    int ty = 0;
    bool layoutFlag = false; // set while the layout runs: the form's paint event does nothing

    // The resize handler. form: the top-level window; client: the widget the controls stand on.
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
