#include "dialogs/MainWindowLock.h"

#include <QList>

namespace dialogs {

void setMainWindowEnabled(QWidget* mainWindow, bool enabled) {
    if (!mainWindow)
        return;
    if (enabled) {
        mainWindow->setEnabled(true);
        return;
    }
    // Child windows that were not disabled on their own are enabled again after the parent;
    // Qt allows a window to be enabled under a disabled parent.
    QList<QWidget*> windows;
    for (QWidget* w : mainWindow->findChildren<QWidget*>()) {
        if (w->isWindow() && !w->testAttribute(Qt::WA_ForceDisabled))
            windows.append(w);
    }
    mainWindow->setEnabled(false);
    for (QWidget* w : windows)
        w->setEnabled(true);
}

MainWindowLock::MainWindowLock(QWidget* mainWindow) : m_mainWindow(mainWindow) {
    if (!mainWindow)
        return;
    m_wasEnabled = mainWindow->isEnabled();
    m_focus = mainWindow->focusWidget();
    m_active = true;
    setMainWindowEnabled(mainWindow, false);
}

MainWindowLock::~MainWindowLock() {
    release();
}

void MainWindowLock::release() {
    if (!m_active)
        return;
    m_active = false;
    if (!m_mainWindow)
        return;
    setMainWindowEnabled(m_mainWindow, m_wasEnabled);
    if (m_wasEnabled && m_focus && m_focus->isVisible() && m_focus->isEnabled()) {
        m_mainWindow->activateWindow();
        m_focus->setFocus(Qt::ActiveWindowFocusReason);
    }
}

} // namespace dialogs
