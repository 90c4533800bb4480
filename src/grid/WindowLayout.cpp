/*
 * Computes where the main window's controls go, working in twips on plain rectangles, and writes
 * the sizes to the settings store. layoutWindow first settles whether to skip or ask for a larger
 * window, then places headers, buttons, list and console in an order where later steps read
 * rectangles set by earlier ones. Grid heights pass through layoutGridRect, and the scroll bar is
 * attached afterwards because the control's size may have changed. LayoutState carries the
 * minimized flag and the corrected console width from one run to the next.
 */
#include "grid/WindowLayout.h"

#include "grid/GridPaint.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"

#include <algorithm>
#include <cmath>

namespace grid {

namespace {

// QRect::right() is left + width - 1, so the edge is added up here instead.
int rightOf(const QRect& r) {
    return r.x() + r.width();
}

void setLeft(QRect& r, int left) {
    // moveLeft keeps the width, whereas QRect::setLeft would move only the left edge and stretch
    // the rectangle.
    r.moveLeft(left);
}

void setTop(QRect& r, int top) {
    r.moveTop(top);
}

} // namespace

void columnWidthsFromHeaders(const LayoutInput& in, const LayoutRects& rects, GridRec& list) {
    // Column 0 is one pixel narrower than its header: a header of 3000 twips at 15 per pixel gives
    // 2985.
    list.ColWidthTw[0] = rects.ITMNAM[0].width() - in.tx;
    list.ColWidthTw[1] = rects.ITMNAM[1].width();
    list.ColWidthTw[2] = rects.ITMNAM[2].width();
}

void layoutGridRect(const LayoutInput& in, QRect& control, GridRec& g, int textHeight) {
    // Twips become pixels, less 4 pixels of the control's height, and never below 1. A height of
    // 3000 at 15 twips per pixel leaves 196.
    const int innerHeight = std::max(control.height() / std::max(in.ty, 1) - 4, 1);
    const QSize size = GridLayoutGeometry(g, innerHeight, textHeight, 0, in.tx, in.ty);
    control.setSize(size);
}

void attachScrollRect(const QRect& control, QRect& bar) {
    bar = QRect(rightOf(control), control.y(), bar.width(), control.height());
}

// Needs GRIDDISP, SCRBAR and the headers in their final places, since the position and height here
// derive from them.
void ConsoleRightLayout(const LayoutInput& in, LayoutRects& rects, GridRec& console) {
    const int tx = in.tx, ty = in.ty;
    const int x = rightOf(rects.SCRBAR) + 6 * tx;
    const int y = rects.ITMNAM[0].y() + 5 * ty;
    const int w = in.inner.width() - rightOf(rects.SCRBAR) - rects.SCRCON.width() - 10 * tx;
    const int h = rects.GRIDDISP.height() + rects.ITMNAM[0].height();
    bool placed = false;
    if (in.prevInternal) {
        rects.PICVIWVisible = false;
        const int p = int(w * 0.7);
        // The preview is shown only if at least 40 pixels of height remain beside its share p.
        // With w 3000, h 6000 and ty 15, p is 2100 and 3900 remain, so the console gets a height
        // of 3840 and the preview 2070 below it. Otherwise the console takes the full height.
        if (h - p >= 40 * ty) {
            rects.PICVIW = QRect(x, y + h - p - 4 * ty, w, p - 2 * ty);
            rects.CONGRD = QRect(x, y - 5 * ty, w, h - p - 4 * ty);
            rects.PICVIWVisible = true;
            placed = true;
        }
    }
    if (!placed)
        rects.CONGRD = QRect(x, y, w, h);
    console.ColCount = 1;
    console.ColWidthTw[0] = std::max(rects.CONGRD.width() - 4 * tx, tx);
    layoutGridRect(in, rects.CONGRD, console, in.consoleTextHeight);
    attachScrollRect(rects.CONGRD, rects.SCRCON);
}

LayoutResult layoutWindow(const LayoutInput& in, LayoutState& state, LayoutRects& rects, GridRec& list,
                          GridRec& console) {
    LayoutResult result;
    const int tx = in.tx, ty = in.ty;
    // 1. Minimized, and the first resize after a restore, move nothing.
    if (in.minimized) {
        state.minimizedFlag = 1;
        return result;
    }
    // The flag outlives the minimized run, so the first run after a restore clears it and returns
    // Skipped, the default outcome.
    if (state.minimizedFlag == 1) {
        state.minimizedFlag = 0;
        return result;
    }
    // 2. The minimum size is enforced by resizing the window again.
    if (in.window.height() < 2800) {
        result.outcome = LayoutOutcome::ResizeWindow;
        result.resizeTo = QSize(in.window.width(), 3000);
        return result;
    }
    if (in.window.width() < 6800) {
        result.outcome = LayoutOutcome::ResizeWindow;
        result.resizeTo = QSize(6800, in.window.height());
        return result;
    }
    result.outcome = LayoutOutcome::Done;

    // 3.-6. Width available for the list and the column shares.
    const int g = rects.GRIDDISP.width();
    int available = in.inner.width();
    if (in.consoleRight) {
        // A console width below 1 or over half the window is replaced by a quarter of it, and kept
        // in state: 7000 in a window 12000 wide becomes 3000.
        if (state.consoleWidth < 1 || state.consoleWidth > in.window.width() / 2)
            state.consoleWidth = in.window.width() / 4;
        available = in.inner.width() - state.consoleWidth - 8 * tx;
    }
    const int w = available - (rects.GRIDDISP.x() + rects.SCRBAR.width() + 2 * tx);
    // The shares come from the previous header and grid widths, so a resize keeps the column
    // proportions; GRIDDISP must therefore still have its old width here. A zero grid width gives
    // 1.0 twice, which exceeds 0.96 and selects the defaults 0.4 and 0.3.
    double r0 = g > 0 ? double(rects.ITMNAM[0].width()) / g : 1.0;
    double r1 = g > 0 ? double(rects.ITMNAM[1].width()) / g : 1.0;
    if (r0 + r1 > 0.96) {
        r0 = 0.4;
        r1 = 0.3;
    }
    const int w0 = int(std::lround(w * r0)), w1 = int(std::lround(w * r1));
    rects.ITMNAM[0].setWidth(w0);
    rects.ITMNAM[1].setWidth(w1);
    // The third header takes the remainder, so rounding loses no twips: w 10000 with the default
    // shares gives 4000, 3000 and 3000.
    rects.ITMNAM[2].setWidth(w - w0 - w1);
    // Neighbouring headers overlap by 15 twips: one at 0 with width 4000 puts the next at 3985.
    for (int i = 1; i < 3; ++i)
        setLeft(rects.ITMNAM[i], rightOf(rects.ITMNAM[i - 1]) - 15);

    // 7. Column widths of the list.
    columnWidthsFromHeaders(in, rects, list);

    // 8. Label buttons of the top band, right to left.
    setLeft(rects.PRVBTN, in.inner.width() - rects.PRVBTN.width() - 10 * tx);
    // Each button is placed from the one to its right, so this order must stay.
    setLeft(rects.SRTBTN[2], rects.PRVBTN.x() - 6 * tx - rects.SRTBTN[2].width());
    setLeft(rects.SRTBTN[1], rects.SRTBTN[2].x() - 6 * tx - rects.SRTBTN[1].width());
    setLeft(rects.SRTBTN[0], rects.SRTBTN[1].x() - 6 * tx - rects.SRTBTN[0].width());
    setLeft(rects.TOPBTN, rects.SRTBTN[0].x() - 8 * tx - rects.TOPBTN.width());

    // 9. The bottom line.
    const int b = in.consoleRight ? in.inner.height() - rects.DIRLST.height() - 4 * ty
                                  : in.inner.height() - rects.CONGRD.height() - 2 * ty;
    // Runs before step 10, which reads COPBTN's new top.
    for (QRect* button : {&rects.COPBTN, &rects.DELBTN, &rects.FNDBTN})
        setTop(*button, b + 2 * ty);

    // 10. Destination box, its caption and the show button.
    if (in.consoleRight) {
        rects.REFBTN.moveTo(rects.DIRLST.width() + 3210 + 4 * tx, rects.COPBTN.y());
        rects.DIRLST.moveTo(3210, b);
        rects.DSPBTN = QRect(in.inner.width() - rects.DSPBTN.width() - 3 * tx, b, rects.DSPBTN.width(),
                             rects.DIRLST.height() + 2 * ty);
        rects.LSTNAM.moveTo(3210 - rects.LSTNAM.width() - 2 * tx, rects.DIRLST.y() + 5 * ty);
    } else {
        rects.REFBTN.moveTo(2610, rects.COPBTN.y());
        rects.DIRLST.moveTo(600, rects.COPBTN.y() + rects.COPBTN.height() + 4 * ty);
        rects.DSPBTN = QRect(in.inner.width() - rects.DSPBTN.width() - 3 * tx, b + 5 * ty, rects.DSPBTN.width(), 540);
        rects.LSTNAM.moveTo(30, rects.DIRLST.y() + 5 * ty);
    }

    // 11. View-folder box, logo and version labels.
    if (in.window.width() >= 9960) {
        rects.CACLST.setWidth(3555);
        setLeft(rects.LOGIMG, rightOf(rects.CACLST) + 120);
    } else {
        // The logo is placed from TOPBTN, set in step 8, and the folder box then fills the space
        // up to 120 twips before it, down to zero width.
        setLeft(rects.LOGIMG, rects.TOPBTN.x() - 600 - rects.LOGIMG.width());
        rects.CACLST.setWidth(std::max(rects.LOGIMG.x() - 120 - rects.CACLST.x(), 0));
    }
    setLeft(rects.VERDSP[0], rightOf(rects.LOGIMG) + 60);
    setLeft(rects.VERDSP[1], rects.VERDSP[0].x() - 15);

    // 12. The page list: its height up to the bottom line, then whole rows.
    rects.GRIDDISP.setHeight(b - rects.GRIDDISP.y() - 2 * ty);
    // The control's width is replaced too, so the column widths from step 7 must already be set.
    // SCRBAR follows, and ConsoleRightLayout starts from its right edge.
    layoutGridRect(in, rects.GRIDDISP, list, in.listTextHeight);
    attachScrollRect(rects.GRIDDISP, rects.SCRBAR);

    // 13. The console: right of the list, or three lines beside the bottom buttons.
    if (in.consoleRight) {
        ConsoleRightLayout(in, rects, console);
    } else {
        rects.PICVIWVisible = false;
        // The extra 4 pixels cancel those layoutGridRect takes off: text height 14 gives 49
        // pixels, or 735 twips at 15, which leaves 45 pixels for three lines of 15.
        const int height = ((in.consoleTextHeight + 1) * 3 + 4) * ty;
        const int left = rightOf(rects.REFBTN) + 6 * tx;
        // Uses the places of REFBTN and DSPBTN from step 10.
        const int width = rects.DSPBTN.x() - rightOf(rects.REFBTN) - rects.SCRCON.width() - 10 * tx;
        rects.CONGRD = QRect(left, b, width, height);
        console.ColCount = 1;
        console.ColWidthTw[0] = std::max(width - 4 * tx, tx);
        layoutGridRect(in, rects.CONGRD, console, in.consoleTextHeight);
        attachScrollRect(rects.CONGRD, rects.SCRCON);
    }

    // 15. The size is stored only for a window in the normal state that is not being loaded.
    result.storeSize = !in.minimized && !in.maximized && state.minimizedFlag == 0 && !state.loading;
    // The earlier returns leave storeSize false, so an undersized window is not reported for
    // storing.
    return result;
}

void storeWindowSize(settings::SettingsStore& store, const QSize& window, const LayoutRects& rects) {
    store.writeNumber(settings::keys::WIDTH, window.width());
    store.writeNumber(settings::keys::HEIGHT, window.height());
    storeColumnWidths(store, rects);
}

// Two widths are enough, because layoutWindow gives the third header whatever is left.
void storeColumnWidths(settings::SettingsStore& store, const LayoutRects& rects) {
    store.writeNumber(settings::keys::ColWidth0, rects.ITMNAM[0].width());
    store.writeNumber(settings::keys::ColWidth1, rects.ITMNAM[1].width());
}

void storeConsoleWidth(settings::SettingsStore& store, int consoleWidth) {
    store.writeNumber(settings::keys::ConsoleWidth, consoleWidth);
}

} // namespace grid
