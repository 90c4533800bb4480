/*
 * Tries spots around the reference in a fixed order and takes the first that fits the screen. For
 * a nonzero mode these are right, left and below; for mode 0 they are below, above and right. When
 * no spot fits, the window is moved to an edge or, if the mode gave a width, narrowed. A reference
 * top above the screen counts as 0.
 */
#include "util/PlaceBeside.h"

namespace util {

Placement PlaceBeside(const QRect& window, const QRect& reference, bool referenceMaximised, int mode,
                      const QSize& screen) {
    const int refLeft = reference.x();
    const int refTop = qMax(0, reference.y());
    const int refRight = reference.x() + reference.width();
    const int refBottom = refTop + reference.height();
    const int screenW = screen.width();
    const int screenH = screen.height();

    const bool sized = !referenceMaximised && mode >= 2;
    int width = sized ? mode : window.width();
    const int height = window.height();
    int left = window.x();
    int top = window.y();

    if (mode != 0) {
        left = refRight;
        top = refTop;
        if (left + width > screenW) {
            if (refLeft - width >= 0) {
                left = refLeft - width;
            } else if (refBottom + height <= screenH) {
                left = refLeft;
                top = refBottom;
            } else if (refLeft > screenW - refRight) {
                // No spot holds the whole window, so the wider side strip wins: with 300 free on
                // the left and 200 on the right, a sized window of 500 goes to left 0 with width
                // 300.
                left = 0;
                if (sized)
                    width = refLeft;
            } else if (!sized) {
                left = qMax(0, screenW - width);
            } else {
                width = screenW - refRight;
            }
        }
    } else {
        left = refLeft;
        top = refBottom;
        if (top + height > screenH) {
            if (refTop - height >= 0 || refRight + width > screenW) {
                top = qMax(0, refTop - height);
                left = refLeft;
            } else {
                left = refRight;
                top = refTop;
            }
        }
    }
    return Placement{QRect(left, top, width, height), sized, referenceMaximised};
}

} // namespace util
