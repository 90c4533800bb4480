#pragma once

// Disabling the main window the way the dialogs need it: the window itself takes no input, but
// the tool windows it owns (the destination panel, the picture viewer, an input dialog) stay
// usable. Qt would disable every child window along with its parent, so those that were not
// disabled on their own are enabled again.

#include <QPointer>
#include <QWidget>

namespace dialogs {

// Enables or disables `mainWindow`; disabling keeps its child windows usable.
void setMainWindowEnabled(QWidget* mainWindow, bool enabled);

// Disables the main window for its lifetime and restores the state it found, including the
// control that had the keyboard focus (disabling the window takes the focus away from it).
class MainWindowLock {
public:
    explicit MainWindowLock(QWidget* mainWindow);
    ~MainWindowLock();
    MainWindowLock(const MainWindowLock&) = delete;
    MainWindowLock& operator=(const MainWindowLock&) = delete;

    // Restores the main window's state now rather than at destruction.
    void release();

private:
    QPointer<QWidget> m_mainWindow;
    QPointer<QWidget> m_focus;
    bool m_wasEnabled = true;
    bool m_active = false;
};

} // namespace dialogs
