/*
 * Draws boxes, lines, text and bitwise copies into an image of 32-bit pixels held in memory, and
 * reports altered areas through an optional callback. Horizontal and vertical lines and outlines
 * go through fillRect(), andCopy() and xorCopy() through bitCopy(). Code that writes pixels
 * through scanLine() clips by hand first, as nothing checks those pointers. A QPainter is ended
 * before changed() is called, so the callback finds the drawing complete.
 */
#include "platform/Surface.h"

#include "platform/Desktop.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cstring>

namespace platform {

namespace {

QRgb rgbOf(quint32 colour) {
    return resolveColour(colour).rgb() | 0xFF000000u;
}

} // namespace

QColor colourFromNumber(quint32 colour) {
    return resolveColour(colour);
}

// Red goes in the lowest byte: red 255, green 128, blue 0 gives 255 + 128 * 256 = 33023. Alpha is
// dropped.
quint32 numberFromColour(const QColor& colour) {
    return quint32(colour.red()) | (quint32(colour.green()) << 8) | (quint32(colour.blue()) << 16);
}

Surface::Surface() {
    m_image = QImage(1, 1, QImage::Format_RGB32);
    m_image.fill(rgbOf(m_back));
}

// The old picture is not kept: a new size gives a fresh image in the background colour, the same
// size just clears. A side is at least 1, since an image without pixels cannot be painted on.
void Surface::resize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == m_image.width() && height == m_image.height()) {
        clear();
        return;
    }
    m_image = QImage(width, height, QImage::Format_RGB32);
    m_image.fill(rgbOf(m_back));
    if (m_resized)
        m_resized(m_image.size());
    changed(m_image.rect());
}

void Surface::setFont(const QFont& font) {
    m_font = font;
}

int Surface::textHeight(const QString& text) const {
    QFontMetrics metrics(m_font);
    return text.contains(QLatin1Char('\n')) ? metrics.boundingRect(QRect(0, 0, 32767, 32767), 0, text).height()
                                            : metrics.height();
}

void Surface::clear() {
    m_image.fill(rgbOf(m_back));
    changed(m_image.rect());
}

// Both corners are inside: x from 2 to 4 fills three columns.
void Surface::fillRect(int x1, int y1, int x2, int y2, quint32 colour) {
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    const QRect area = QRect(QPoint(x1, y1), QPoint(x2, y2)).intersected(m_image.rect());
    if (area.isEmpty())
        return;
    const QRgb rgb = rgbOf(colour);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(m_image.scanLine(y));
        std::fill(row + area.left(), row + area.right() + 1, rgb);
    }
    changed(area);
}

// Horizontal and vertical lines leave the end point out: 2 to 5 paints 2, 3 and 4, and 5 to 2
// paints 5, 4 and 3. Their extra width grows down or to the right.
void Surface::line(int x1, int y1, int x2, int y2, quint32 colour, int width) {
    width = std::max(width, 1);
    if (y1 == y2) {
        if (x1 == x2)
            return;
        fillRect(x2 > x1 ? x1 : x2 + 1, y1, x2 > x1 ? x2 - 1 : x1, y1 + width - 1, colour);
        return;
    }
    if (x1 == x2) {
        // A vertical line of zero length draws nothing either.
        fillRect(x1, y2 > y1 ? y1 : y2 + 1, x1 + width - 1, y2 > y1 ? y2 - 1 : y1, colour);
        return;
    }
    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(colourFromNumber(colour), width));
    painter.drawLine(x1, y1, x2, y2);
    painter.end();
    changed(QRect(QPoint(x1, y1), QPoint(x2, y2)).normalized().adjusted(-width, -width, width, width));
}

// Unlike line(), this paints all four corners; they are filled twice, which does not matter for a
// plain colour.
void Surface::outline(int x1, int y1, int x2, int y2, quint32 colour) {
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    fillRect(x1, y1, x2, y1, colour);
    fillRect(x1, y2, x2, y2, colour);
    fillRect(x1, y1, x1, y2, colour);
    fillRect(x2, y1, x2, y2, colour);
}

// Drawing the same line a second time restores the pixels. The mask leaves the top byte out, and
// the end point is not flipped.
void Surface::xorLine(int x1, int y1, int x2, int y2, quint32 colour) {
    const QRgb bits = rgbOf(colour) & 0x00FFFFFFu;
    auto flip = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= m_image.width() || y >= m_image.height())
            return;
        reinterpret_cast<QRgb*>(m_image.scanLine(y))[x] ^= bits;
    };
    if (x1 == x2) {
        const int step = y2 > y1 ? 1 : -1;
        for (int y = y1; y != y2; y += step)
            flip(x1, y);
    } else if (y1 == y2) {
        const int step = x2 > x1 ? 1 : -1;
        for (int x = x1; x != x2; x += step)
            flip(x, y1);
    } else {
        // Oblique lines are not used by the program; a simple DDA keeps the operation whole.
        const int n = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
        // Steps run along the longer axis, so no pixel is flipped twice and thereby restored:
        // (0,0) to (4,2) flips (0,0), (1,0), (2,1) and (3,1).
        for (int i = 0; i < n; ++i)
            flip(x1 + (x2 - x1) * i / n, y1 + (y2 - y1) * i / n);
    }
    changed(QRect(QPoint(x1, y1), QPoint(x2, y2)).normalized().adjusted(0, 0, 1, 1));
}

void Surface::drawText(const QRect& rect, const QString& text, quint32 colour, const QRect& clip) {
    if (text.isEmpty() || rect.isEmpty())
        return;
    QRect area = rect.intersected(m_image.rect());
    if (clip.isValid())
        area = area.intersected(clip);
    if (area.isEmpty())
        return;
    QPainter painter(&m_image);
    painter.setFont(m_font);
    painter.setPen(colourFromNumber(colour));
    painter.setClipRect(area);
    // The text is placed by the full rect and only clipped to area, so a partly hidden text does
    // not move.
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextExpandTabs, text);
    painter.end();
    changed(area);
}

void Surface::andCopy(int x, int y, int w, int h, const QImage& source, int sx, int sy) {
    bitCopy(Op::And, x, y, w, h, source, sx, sy);
}

void Surface::xorCopy(int x, int y, int w, int h, const QImage& source, int sx, int sy) {
    bitCopy(Op::Xor, x, y, w, h, source, sx, sy);
}

// An AND with a mask, then an XOR with a picture, draws a shape: white mask pixels keep what is
// there, black ones clear it for the picture's colour.
void Surface::bitCopy(Op op, int x, int y, int w, int h, const QImage& source, int sx, int sy) {
    if (source.isNull() || w <= 0 || h <= 0)
        return;
    const QImage src = source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32);
    for (int j = 0; j < h; ++j) {
        const int ty = y + j, fy = sy + j;
        if (ty < 0 || ty >= m_image.height() || fy < 0 || fy >= src.height())
            continue;
        auto* out = reinterpret_cast<QRgb*>(m_image.scanLine(ty));
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(fy));
        for (int i = 0; i < w; ++i) {
            const int tx = x + i, fx = sx + i;
            if (tx < 0 || tx >= m_image.width() || fx < 0 || fx >= src.width())
                continue;
            const QRgb bits = in[fx] & 0x00FFFFFFu;
            // AND with the masked bits clears the top byte, so it is set again; XOR leaves it
            // alone.
            out[tx] = op == Op::And ? ((out[tx] & bits) | 0xFF000000u) : (out[tx] ^ bits);
        }
    }
    changed(QRect(x, y, w, h).intersected(m_image.rect()));
}

// The content may land outside rect, and rows it leaves uncovered keep their old pixels.
void Surface::scroll(const QRect& rect, int dy) {
    const QRect from = rect.intersected(m_image.rect());
    if (from.isEmpty() || dy == 0)
        return;
    // Copy the rectangle out first: moving rows in place would overwrite the rows still to be
    // read whenever the content moves down.
    const QImage copy = m_image.copy(from);
    const QRect to = from.translated(0, dy).intersected(m_image.rect());
    if (to.isEmpty())
        return;
    const int bytes = to.width() * int(sizeof(QRgb));
    for (int y = to.top(); y <= to.bottom(); ++y) {
        // With from.top() 2 and dy -5 the target starts at row 0, and 0 + 5 - 2 = 3 skips the
        // three rows cut off above.
        const int srcRow = y - dy - from.top();
        std::memcpy(reinterpret_cast<QRgb*>(m_image.scanLine(y)) + to.left(),
                    reinterpret_cast<const QRgb*>(copy.constScanLine(srcRow)) + (to.left() - from.left()), bytes);
    }
    changed(to);
}

void Surface::changed(const QRect& rect) {
    if (m_changed && !rect.isEmpty())
        m_changed(rect);
}

// Unlike in scroll(), the content is clipped to its own area; the strip it uncovers keeps its old
// pixels.
void Surface::shift(const QRect& rect, int dx, int dy) {
    const QRect area = rect.intersected(m_image.rect());
    if (area.isEmpty() || (dx == 0 && dy == 0))
        return;
    // Copy the area out first: drawing an image onto itself is wrong when content moves.
    const QImage copy = m_image.copy(area);
    QPainter painter(&m_image);
    painter.setClipRect(area);
    painter.drawImage(area.topLeft() + QPoint(dx, dy), copy);
    painter.end();
    changed(area);
}

} // namespace platform
