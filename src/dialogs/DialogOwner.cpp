/*
 * Keeps the main window in a QPointer, so dialogOwner gives null before it is set and after it is
 * destroyed.
 */
#include "dialogs/DialogOwner.h"

#include <QPointer>
#include <QWidget>

namespace dialogs {

namespace {
QPointer<QWidget>& owner() {
    static QPointer<QWidget> window;
    return window;
}
} // namespace

void setDialogOwner(QWidget* mainWindow) {
    owner() = mainWindow;
}

QWidget* dialogOwner() {
    return owner().data();
}

} // namespace dialogs
