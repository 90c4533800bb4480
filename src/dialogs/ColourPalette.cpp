/*
 * Fills a table of 24 colours once, when the widget is built, and draws and hit-tests it as a
 * grid. Painting, cellAt and cellCentre each work out the grid from the current widget size, so
 * resizing needs no stored geometry. A mouse release only emits the point; turning it into a cell
 * is left to the receiver.
 */
#include "dialogs/ColourPalette.h"

#include "platform/Desktop.h"

#include <QMouseEvent>
#include <QPainter>

namespace dialogs {

std::array<quint32, ColourPalette::Count> ColourPalette::colours(qint64 displayColours) {
    std::array<quint32, Count> out = {
        // Black, dark blue, dark green, dark cyan, dark red, dark magenta, brown, light grey.
        0x000000,
        0x800000,
        0x008000,
        0x808000,
        0x000080,
        0x800080,
        0x008080,
        0xC0C0C0,
        // Dark grey, blue, green, cyan, red, magenta, yellow, white.
        0x808080,
        0xFF0000,
        0x00FF00,
        0xFFFF00,
        0x0000FF,
        0xFF00FF,
        0x00FFFF,
        0xFFFFFF,
    };
    static constexpr std::array<quint32, 8> trueColour = {0xF0CAA6, 0xF7C1FD, 0xC8C0E0, 0xC0DCC0,
                                                          0xD0C098, 0xC0FFFF, 0x30E8F8, 0x80A0FF};
    static constexpr std::array<quint32, 8> paletteDisplay = {0xF4CC80, 0xC880FF, 0xFCC4FC, 0xB4C050,
                                                              0xD0B040, 0xC0FFFF, 0xBEDFE2, 0x90A0E0};
    // The limit is exclusive: 256 colours still gives the palette set, 257 the true colour set.
    const auto& light = displayColours > 256 ? trueColour : paletteDisplay;
    for (size_t i = 0; i < light.size(); ++i)
        out[16 + i] = light[i];
    return out;
}

ColourPalette::ColourPalette(qint64 displayColours, QWidget* parent)
    : QWidget(parent), m_colours(colours(displayColours)) {
    setObjectName(QStringLiteral("COLVIW"));
    setToolTip(QStringLiteral("新しい色の選択"));
}

int ColourPalette::cellAt(const QPoint& point) const {
    // Inside the rectangle the width and height are above 0, so the divisions below are defined.
    if (!rect().contains(point))
        return -1;
    // x / (width / 4) rounded down, done in integers without losing the fraction of width / 4.
    const int column = point.x() * Columns / width();
    const int row = point.y() * Rows / height();
    if (column >= Columns || row >= Rows)
        return -1;
    return row * Columns + column;
}

QPoint ColourPalette::cellCentre(int index) const {
    const int column = index % Columns;
    const int row = index / Columns;
    // Halves are kept whole by doubling: at width 80, column 1 gives 3 * 80 / 8 = 30, the middle
    // of 20 to 40.
    return QPoint((2 * column + 1) * width() / (2 * Columns), (2 * row + 1) * height() / (2 * Rows));
}

void ColourPalette::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (int n = 0; n < Count; ++n) {
        const int column = n % Columns;
        const int row = n / Columns;
        const int left = column * width() / Columns;
        const int top = row * height() / Rows;
        // The right edge is the next column's left edge, so rounding leaves no gaps: width 102
        // gives edges 0, 25, 51, 76, 102.
        const int right = (column + 1) * width() / Columns;
        const int bottom = (row + 1) * height() / Rows;
        // One pixel of space on every side, then a black outline around the filled cell.
        const QRect cell(left + 1, top + 1, right - left - 2, bottom - top - 2);
        if (cell.width() <= 0 || cell.height() <= 0)
            continue;
        painter.fillRect(cell, platform::resolveColour(m_colours[size_t(n)]));
        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen draws one pixel beyond the rectangle's size, hence the shrink that keeps
        // the outline on the filled cell.
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
    }
}

void ColourPalette::mouseReleaseEvent(QMouseEvent* event) {
    // The widget holding the mouse press also gets a release made outside it; that one is not
    // reported.
    if (rect().contains(event->position().toPoint()))
        emit released(event->position().toPoint());
    QWidget::mouseReleaseEvent(event);
}

} // namespace dialogs
