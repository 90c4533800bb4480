#pragma once

// A drawing surface: a backing image in pixels (origin top left) on which the program draws
// directly, the way it would draw on a window. The widget that shows a surface paints the
// image in its paint event; the surface tells it which area changed.
//
// Colours are the program's colour numbers: 0x00BBGGRR (red in the low byte) or a system
// colour 0x80000000 + index. Coordinates follow the window system's conventions:
// filled rectangles include both corners, lines leave out their end point.

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <functional>

namespace platform {

// The colour of a colour number (system colours come from the application palette).
QColor colourFromNumber(quint32 colour);
// The colour number (0x00BBGGRR) of a colour.
quint32 numberFromColour(const QColor& colour);

class Surface {
public:
    Surface();

    // Resizes the backing image; the new content is the background colour.
    void resize(int width, int height);
    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }
    const QImage& image() const { return m_image; }

    void setBackColour(quint32 colour) { m_back = colour; }
    quint32 backColour() const { return m_back; }
    void setForeColour(quint32 colour) { m_fore = colour; }
    quint32 foreColour() const { return m_fore; }
    void setFont(const QFont& font);
    const QFont& font() const { return m_font; }

    // Text measurement in the surface's font, in pixels.
    int textHeight(const QString& text = QStringLiteral("A")) const;

    // Fills the whole image with the background colour.
    void clear();
    // Filled rectangle, both corners included; clipped to the image.
    void fillRect(int x1, int y1, int x2, int y2, quint32 colour);
    // Line from (x1, y1) towards (x2, y2), the end point left out; width pixels wide (to the
    // right of a vertical line, below a horizontal one).
    void line(int x1, int y1, int x2, int y2, quint32 colour, int width = 1);
    // Rectangle outline, both corners included.
    void outline(int x1, int y1, int x2, int y2, quint32 colour);
    // A line drawn with an inverting pen: the colour is XORed into the pixels, so drawing the
    // same line again restores them. End point left out.
    void xorLine(int x1, int y1, int x2, int y2, quint32 colour);
    // Single-line text in rect: vertically centred, left-aligned, clipped to rect (and to
    // clip when given), tabs expanded, "&" drawn as it is. The background is left alone.
    void drawText(const QRect& rect, const QString& text, quint32 colour, const QRect& clip = QRect());
    // Bitwise copies of the w x h pixels at (sx, sy) of source onto (x, y): AND and XOR of
    // the colour bits, clipped to both images.
    void andCopy(int x, int y, int w, int h, const QImage& source, int sx, int sy);
    void xorCopy(int x, int y, int w, int h, const QImage& source, int sx, int sy);
    // Moves the pixels of rect by dy rows (negative: up), clipped to the image. The area the
    // pixels left keeps its old content; the caller draws it.
    void scroll(const QRect& rect, int dy);
    // Moves the pixels inside rect by (dx, dy), keeping everything within rect; the strip
    // the pixels left keeps its old content.
    void shift(const QRect& rect, int dx, int dy);

    // Told the changed area after every drawing operation, and the new size after a resize.
    void setChangeListener(std::function<void(const QRect&)> listener) { m_changed = std::move(listener); }
    void setResizeListener(std::function<void(const QSize&)> listener) { m_resized = std::move(listener); }

private:
    enum class Op { And, Xor };
    void bitCopy(Op op, int x, int y, int w, int h, const QImage& source, int sx, int sy);
    void changed(const QRect& rect);

    QImage m_image;
    quint32 m_back = 0xFFFFFF;
    quint32 m_fore = 0;
    QFont m_font;
    std::function<void(const QRect&)> m_changed;
    std::function<void(const QSize&)> m_resized;
};

} // namespace platform
