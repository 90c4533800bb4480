#pragma once

#include <QList>
#include <QRect>
#include <QSize>

namespace app {

// The main window's designed size, 7695 x 4185 twips, was about 80 % x 58 % of a 640 x 480
// screen. At the first start (no stored size) the window takes the same share of the
// available screen, in the screen's own pixels, capped by it and centred on it.
QRect firstStartGeometry(const QRect& available);

// A stored window frame that lies off every screen (a screen removed since, a smaller
// desktop) is moved onto the first one, keeping its size; a frame that shows on some screen
// is left where it is. Without screens the frame is kept.
QPoint placeOnScreen(const QRect& frame, const QList<QRect>& screens);

} // namespace app
