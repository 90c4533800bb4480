#pragma once

// The pictures of the grid and the main window, compiled into the program from resources/
// (grid.qrc): the mark icon strip MRKICO, the logo, the program icon and the splitter pointer.

#include <QCursor>
#include <QImage>
#include <QPixmap>

namespace grid {

// Registers the compiled-in pictures; call once at start (the library is static).
void initPictures();
// The mark icon strip, 24 x 126, codes 10 to 18 from top to bottom (image left, mask right).
const QImage& markIconStrip();
QPixmap logoPicture();
QPixmap programIcon();
// The pointer shown over a draggable column border, hot spot in its middle.
QCursor splitterCursor();

} // namespace grid
