#pragma once

// Window geometry of the dialogs is given in twips (1/1440 inch); these turn it into pixels with
// the screen's twips per pixel.

#include "platform/Desktop.h"

#include <QRect>

namespace dialogs {

inline int twipsToPixelsX(int twips) {
    const int perPixel = platform::twipsPerPixelX();
    return perPixel > 0 ? twips / perPixel : twips / 15;
}

inline int twipsToPixelsY(int twips) {
    const int perPixel = platform::twipsPerPixelY();
    return perPixel > 0 ? twips / perPixel : twips / 15;
}

inline QRect twipsRect(int left, int top, int width, int height) {
    return QRect(twipsToPixelsX(left), twipsToPixelsY(top), twipsToPixelsX(width), twipsToPixelsY(height));
}

} // namespace dialogs
