/*
 * Loads the compiled-in pictures; each getter registers the resources first, so the getters work
 * in whatever order they are called.
 */
#include "grid/Pictures.h"

#include <QtGlobal>

// Stands outside the namespace because Q_INIT_RESOURCE declares a function and would not link from
// inside one.
static void registerGridResources() {
    Q_INIT_RESOURCE(grid);
}

namespace grid {

void initPictures() {
    static bool done = false;
    if (!done) {
        registerGridResources();
        done = true;
    }
}

const QImage& markIconStrip() {
    initPictures();
    static const QImage strip = QImage(QStringLiteral(":/grid/MRKICO.png")).convertToFormat(QImage::Format_RGB32);
    return strip;
}

QPixmap logoPicture() {
    initPictures();
    return QPixmap(QStringLiteral(":/grid/LOGO.png"));
}

QPixmap programIcon() {
    initPictures();
    return QPixmap(QStringLiteral(":/grid/QUILB.png"));
}

QCursor splitterCursor() {
    initPictures();
    return QCursor(QPixmap(QStringLiteral(":/grid/SPLITTER.png")), 15, 15);
}

} // namespace grid
