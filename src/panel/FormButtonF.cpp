/*
 * Paints the frames of a ButtonSet and tracks which button is down. DefineButton() fills the
 * rectangles, PaintAll() draws them, and PressAt() and Release() change one button at a time by
 * moving its pixels on the surface. The surface must therefore already show the button in the
 * state that `pressed` records.
 */
#include "panel/FormButtonF.h"

#include "platform/Desktop.h"
#include "platform/Surface.h"

#include <QRect>

namespace panel {

namespace {

// A pixelX above 0 marks the metrics as present, so an owner that fills in the three fields itself
// keeps its own values.
void ensureMetrics(ButtonSet& set) {
    if (set.pixelX > 0)
        return;
    set.pixelX = platform::twipsPerPixelX();
    set.pixelY = platform::twipsPerPixelY();
    set.paletteDisplay = platform::displayColourCount() <= 256;
}

// The button's rectangle in pixels, each part converted separately as the window does.
QRect pixelRect(const ButtonSet& set, int i) {
    // The two divisions truncate separately, which can differ from dividing the sum: at 15 twips
    // per pixel, 70 and 50 give 4 + 3 = 7, while 120 / 15 is 8.
    const int l = set.originX / set.pixelX + set.left[i] / set.pixelX;
    const int t = set.originY / set.pixelY + set.top[i] / set.pixelY;
    const int r = set.originX / set.pixelX + set.right[i] / set.pixelX;
    const int b = set.originY / set.pixelY + set.bottom[i] / set.pixelY;
    return QRect(QPoint(l, t), QPoint(r, b));
}

void drawRaised(platform::Surface& s, const QRect& q, bool palette) {
    const int L = q.left(), T = q.top(), R = q.right(), B = q.bottom();
    s.outline(L, T, R, B, palette ? 0x808080 : 0x404040);
    s.line(L + 1, B - 1, L + 1, T + 1, 0xFFFFFF);
    s.line(L + 1, T + 1, R - 1, T + 1, 0xFFFFFF);
    s.line(R - 1, T + 1, R - 1, B - 1, 0x808080);
    s.line(R - 1, B - 1, L, B - 1, 0x808080);
    s.line(L + 2, B - 2, R - 2, B - 2, 0xC0C0C0);
}

void drawPressed(platform::Surface& s, const QRect& q, bool palette) {
    const int L = q.left(), T = q.top(), R = q.right(), B = q.bottom();
    s.outline(L, T, R, B, 0x000000);
    s.line(L, T, R, T, 0x808080);
    s.line(L, T, L, B, 0x808080);
    s.line(L + 1, T + 1, R, T + 1, palette ? 0x008000 : 0x80FF80);
    s.line(L + 1, T + 1, L + 1, B, palette ? 0x008000 : 0x00A000);
    s.line(L + 2, B - 1, R - 1, B - 1, palette ? 0x808000 : 0x00C000);
    s.line(R - 1, T + 1, R - 1, B, 0xC0C0C0);
}

} // namespace

void DefineButton(ButtonSet& set, int i, int left, int top, int right, int bottom) {
    if (i < 0 || i >= ButtonSet::MaxButtons)
        return;
    set.left[i] = left;
    set.top[i] = top;
    set.right[i] = right;
    set.bottom[i] = bottom;
    set.pressed[i] = false;
    // The count only grows here. Numbers skipped on the way keep empty rectangles, which HitTest()
    // cannot hit; an owner that wants fewer buttons lowers the count itself.
    if (set.count <= i)
        set.count = i + 1;
}

void PaintAll(ButtonSet& set, platform::Surface& surface) {
    ensureMetrics(set);
    for (int i = 0; i < set.count; ++i) {
        if (set.pressed[i])
            drawPressed(surface, pixelRect(set, i), set.paletteDisplay);
        else
            drawRaised(surface, pixelRect(set, i), set.paletteDisplay);
    }
}

int HitTest(const ButtonSet& set, int x, int y) {
    for (int i = 0; i < set.count; ++i) {
        if (set.originX + set.left[i] <= x && x < set.originX + set.right[i] && set.originY + set.top[i] <= y &&
            y < set.originY + set.bottom[i])
            return i;
    }
    return -1;
}

int PressAt(ButtonSet& set, platform::Surface& surface, int x, int y) {
    ensureMetrics(set);
    const int i = HitTest(set, x, y);
    if (i < 0)
        return -1;
    if (!set.pressed[i]) {
        const QRect q = pixelRect(set, i);
        // The contents move before the frame is drawn, so the new frame covers the edge pixels
        // that moved with them. A button already down is not moved again, or its contents would
        // drift.
        surface.shift(q, 1, 1);
        set.pressed[i] = true;
        drawPressed(surface, q, set.paletteDisplay);
    }
    set.lastPressed = i;
    return i;
}

int Release(ButtonSet& set, platform::Surface& surface) {
    ensureMetrics(set);
    const int i = set.lastPressed;
    // lastPressed keeps its value after the release, so a second call finds the button raised,
    // draws nothing and still returns the number.
    if (i >= 0 && i < set.count && set.pressed[i]) {
        const QRect q = pixelRect(set, i);
        surface.shift(q, -1, -1);
        set.pressed[i] = false;
        drawRaised(surface, q, set.paletteDisplay);
    }
    return i;
}

} // namespace panel
