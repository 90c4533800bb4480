/*
 * Measures label text with font metrics and limits window frames to a screen area; the functions
 * share no state.
 */
#include "dialogs/TextFit.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace dialogs {

QSize fitTextSize(const QFont& font, const QString& text, QSize designed, int maxWidth) {
    const QFontMetrics metrics(font);
    // A designed width above maxWidth wins, which also keeps the clamp bounds in order: designed
    // 300 with maxWidth 200 gives a limit of 300.
    const int limit = std::max(maxWidth, designed.width());
    int widest = 0;
    for (const QString& line : text.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // A few pixels for the label's own margins and the rounding of the advances.
    const int width = std::clamp(widest + 6, designed.width(), limit);
    const QRect wrapped =
        metrics.boundingRect(QRect(0, 0, width - 2, 100000), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    return QSize(width, std::max(designed.height(), wrapped.height() + 4));
}

QRect availableScreen(const QWidget* window) {
    QScreen* screen = window ? window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

QPoint keepOnScreen(const QRect& frame, const QRect& screen) {
    // QRect::right() is x + width - 1, hence the + 1: a 300 wide frame on a 1000 wide screen at 0
    // gets x 700 at most. A frame wider than the screen starts at the screen's left edge.
    const int x = std::clamp(frame.x(), screen.x(), std::max(screen.x(), screen.right() + 1 - frame.width()));
    const int y = std::clamp(frame.y(), screen.y(), std::max(screen.y(), screen.bottom() + 1 - frame.height()));
    return QPoint(x, y);
}

} // namespace dialogs
