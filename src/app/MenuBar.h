#pragma once

// The main window's menu bar and its two popup menus, built from one table. Every item is a
// QAction (or QMenu) whose objectName is the item's control name ("MENUFSAV", "MENUMARK5");
// indexed items carry their index in the name.

#include <QHash>
#include <QString>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace app {

struct MenuBar {
    QHash<QString, QAction*> actions; // by control name; separators are not listed
    QHash<QString, QMenu*> menus;     // MENUFILE ... MENUHELP, submenus, MENUPOP, MENUCON
};

// Fills `bar` and creates the hidden popups MENUPOP and MENUCON as children of `owner`.
MenuBar buildMenuBar(QMenuBar* bar, QWidget* owner);

} // namespace app
