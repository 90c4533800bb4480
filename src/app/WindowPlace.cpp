#include "app/WindowPlace.h"

#include "dialogs/TextFit.h"

#include <algorithm>

namespace app {

namespace {

// The designed window in twips and the 640 x 480 screen it was made for, in twips.
constexpr int kDesignWidth = 7695;
constexpr int kDesignHeight = 4185;
constexpr int kDesignScreenWidth = 640 * 15;
constexpr int kDesignScreenHeight = 480 * 15;

// The part of a frame that must show on a screen for the window to be reachable: enough of
// its top band to grab and move it.
constexpr int kReachable = 40;

} // namespace

QRect firstStartGeometry(const QRect& available) {
    const int width = std::min(available.width(), int(qint64(available.width()) * kDesignWidth / kDesignScreenWidth));
    const int height =
        std::min(available.height(), int(qint64(available.height()) * kDesignHeight / kDesignScreenHeight));
    const QPoint topLeft(available.x() + (available.width() - width) / 2,
                         available.y() + (available.height() - height) / 2);
    return QRect(topLeft, QSize(width, height));
}

QPoint placeOnScreen(const QRect& frame, const QList<QRect>& screens) {
    if (screens.isEmpty())
        return frame.topLeft();
    for (const QRect& screen : screens) {
        const QRect shown = screen.intersected(frame);
        if (shown.width() >= std::min(kReachable, frame.width()) &&
            shown.height() >= std::min(kReachable, frame.height()))
            return frame.topLeft();
    }
    return dialogs::keepOnScreen(frame, screens.first());
}

} // namespace app
