#pragma once

// The 3D frame of a label used as a push button, drawn on the label's form around the label,
// raised or pressed; the label's background becomes light grey (raised) or the pushed colour
// (setting PushedLightCol, pressed). Used by the main window's paint event and by the
// destination panel.
//
// A form drawn on a platform::Surface uses the Surface overload with the label's rectangle.

#include <QRect>

class QPainter;
class QWidget;

namespace platform {
class Surface;
}

namespace grid {

// Frame around a label at labelRect (pixels of the form); sets the label's background.
void LabelFrame(QPainter& painter, QWidget* label, bool pressed, quint32 pushedLightColour);
// The frame alone, in pixels of the form.
void LabelFrame(QPainter& painter, const QRect& labelRect, bool pressed);
void LabelFrame(platform::Surface& surface, const QRect& labelRect, bool pressed);
// Sets the label's background to light grey (raised) or the pushed colour (pressed).
void setLabelBackground(QWidget* label, bool pressed, quint32 pushedLightColour);
// The band at the top of the main window: black, white and three greys, one pixel each.
void paintTopBand(QPainter& painter, int width);

} // namespace grid
