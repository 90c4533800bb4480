/*
 * Draws a raised or pressed two-colour frame around a label, through a QPainter or directly on a
 * Surface, and can set the label's background to match. Both ways of drawing take their
 * coordinates and edge colours from frameOf. The version given a widget frames its geometry and
 * then calls setLabelBackground.
 */
#include "grid/LabelFrame.h"

#include "platform/Surface.h"

#include <QPainter>
#include <QWidget>

namespace grid {

namespace {

constexpr quint32 Grey = 0x808080;
constexpr quint32 White = 0xFFFFFF;
constexpr quint32 Black = 0x000000;

struct FrameLines {
    int x1, y1, x2, y2;
    quint32 topLeft, bottomRight;
};

// A label at x = 10 with width 50 covers 10 to 59, so x1 is 9 and x2 is 60, the columns just
// outside it. Pressing swaps the two edge colours.
FrameLines frameOf(const QRect& label, bool pressed) {
    // The frame runs one pixel outside the label; the black outline one pixel further out.
    return {label.x() - 1,          label.y() - 1,         label.x() + label.width(), label.y() + label.height(),
            pressed ? Grey : White, pressed ? White : Grey};
}

} // namespace

void LabelFrame(QPainter& painter, const QRect& labelRect, bool pressed) {
    const FrameLines f = frameOf(labelRect, pressed);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(platform::colourFromNumber(Black));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(QPoint(f.x1 - 1, f.y1 - 1), QPoint(f.x2 + 1, f.y2 + 1)));
    painter.setPen(platform::colourFromNumber(f.topLeft));
    painter.drawLine(f.x1, f.y1, f.x2, f.y1);
    painter.drawLine(f.x1, f.y1, f.x1, f.y2);
    painter.setPen(platform::colourFromNumber(f.bottomRight));
    painter.drawLine(f.x2, f.y1, f.x2, f.y2);
    painter.drawLine(f.x1, f.y2, f.x2, f.y2);
    painter.restore();
}

void LabelFrame(platform::Surface& surface, const QRect& labelRect, bool pressed) {
    const FrameLines f = frameOf(labelRect, pressed);
    surface.outline(f.x1 - 1, f.y1 - 1, f.x2 + 1, f.y2 + 1, Black);
    surface.fillRect(f.x1, f.y1, f.x2, f.y1, f.topLeft);
    surface.fillRect(f.x1, f.y1, f.x1, f.y2, f.topLeft);
    surface.fillRect(f.x2, f.y1, f.x2, f.y2, f.bottomRight);
    surface.fillRect(f.x1, f.y2, f.x2, f.y2, f.bottomRight);
}

void setLabelBackground(QWidget* label, bool pressed, quint32 pushedLightColour) {
    if (!label)
        return;
    const QColor colour = platform::colourFromNumber(pressed ? pushedLightColour : 0xC0C0C0);
    QPalette palette = label->palette();
    // Returning when the colour already fits matters when this is called while painting: setting
    // the palette and calling update() on every pass would keep asking for another paint.
    if (label->autoFillBackground() && palette.color(QPalette::Window) == colour)
        return;
    palette.setColor(QPalette::Window, colour);
    label->setPalette(palette);
    label->setAutoFillBackground(true);
    label->update();
}

void LabelFrame(QPainter& painter, QWidget* label, bool pressed, quint32 pushedLightColour) {
    if (!label)
        return;
    LabelFrame(painter, label->geometry(), pressed);
    setLabelBackground(label, pressed, pushedLightColour);
}

void paintTopBand(QPainter& painter, int width) {
    static const quint32 colours[5] = {0x000000, 0xFFFFFF, 0xBCBCBC, 0xB8B8B8, 0xB4B4B4};
    painter.save();
    // The pen is one pixel wide, so colour y fills exactly row y.
    for (int y = 0; y < 5; ++y) {
        painter.setPen(platform::colourFromNumber(colours[y]));
        painter.drawLine(0, y, width, y);
    }
    painter.restore();
}

} // namespace grid
