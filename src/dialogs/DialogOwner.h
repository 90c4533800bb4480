#pragma once

// The main window the dialogs belong to: the input dialog disables it while it waits and is
// placed on it, and the folder picker is shown over it. The main window sets itself once.

class QWidget;

namespace dialogs {

void setDialogOwner(QWidget* mainWindow);
QWidget* dialogOwner();

} // namespace dialogs
