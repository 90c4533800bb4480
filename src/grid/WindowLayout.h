#pragma once

// The main window's resize layout as a pure function over control rectangles in twips, and
// the console placement right of the page list. Nothing here touches a widget; MainLayout.h
// reads the rectangles from the widgets, runs these functions and applies the result.
//
// Rectangles are QRect(left, top, width, height) in twips; "right edge" means left + width.

#include "grid/GridRec.h"

#include <QRect>
#include <QSize>
#include <array>

namespace settings {
class SettingsStore;
}

namespace grid {

// The controls the layout places, named after the main window's controls.
struct LayoutRects {
    QRect CACLST, Label1, GRIDDISP, SCRBAR;
    std::array<QRect, 3> ITMNAM{};
    std::array<QRect, 3> SRTBTN{};
    QRect TOPBTN, PRVBTN;
    std::array<QRect, 2> VERDSP{};
    QRect LOGIMG, CONGRD, SCRCON, PICVIW, COPBTN, DELBTN, FNDBTN, REFBTN, DSPBTN, LSTNAM, DIRLST;
    bool PICVIWVisible = false;
};

struct LayoutInput {
    int tx = 15; // twips per pixel
    int ty = 15;
    QSize window; // outer size of the window, twips
    QSize inner;  // size of the client area the controls stand in, twips
    bool minimized = false;
    bool maximized = false;
    bool consoleRight = true;   // setting ConsoleRight
    bool prevInternal = true;   // setting PrevInternal
    int listTextHeight = 14;    // pixel height of "A" in the page list's font
    int consoleTextHeight = 14; // pixel height of "A" in the console's font
};

// State the window keeps between layouts.
struct LayoutState {
    int minimizedFlag = 0; // 1 while minimized; the first resize after a restore only clears it
    bool loading = false;  // set while the stored size is applied at start
    int consoleWidth = 0;  // setting ConsoleWidth, twips (corrected by the layout)
};

enum class LayoutOutcome {
    Skipped,      // minimized, or the first resize after a restore: nothing moved
    ResizeWindow, // below the minimum size: resize the window to resizeTo and wait for the next resize
    Done,
};

struct LayoutResult {
    LayoutOutcome outcome = LayoutOutcome::Skipped;
    QSize resizeTo;         // outer window size, twips (ResizeWindow)
    bool storeSize = false; // store WIDTH, HEIGHT, ColWidth0, ColWidth1
};

// The window layout. list and console get their geometry (row height, page rows, column
// edges) as GridLayout computes it; their rectangles come back in rects.
LayoutResult layoutWindow(const LayoutInput& in, LayoutState& state, LayoutRects& rects, GridRec& list,
                          GridRec& console);
// Places the console (and the internal preview frame) right of the page list.
void ConsoleRightLayout(const LayoutInput& in, LayoutRects& rects, GridRec& console);
// The page list's column widths from the headers.
void columnWidthsFromHeaders(const LayoutInput& in, const LayoutRects& rects, GridRec& list);
// Lays out a grid's control (a rectangle whose height is the height available) to whole rows;
// the rectangle's size becomes the control size GridLayout gives.
void layoutGridRect(const LayoutInput& in, QRect& control, GridRec& g, int textHeight);
// Places the scroll bar directly right of its grid's control, with its top and height.
void attachScrollRect(const QRect& control, QRect& bar);

// The storing rules of the window size and the column widths.
void storeWindowSize(settings::SettingsStore& store, const QSize& window, const LayoutRects& rects);
void storeColumnWidths(settings::SettingsStore& store, const LayoutRects& rects);
void storeConsoleWidth(settings::SettingsStore& store, int consoleWidth);

} // namespace grid
