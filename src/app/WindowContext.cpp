#include "app/WindowContext.h"

#include "app/MenuBar.h"

namespace app {

QAction* WindowContext::action(const QString& name) const {
    return menus ? menus->actions.value(name) : nullptr;
}

QMenu* WindowContext::menu(const QString& name) const {
    return menus ? menus->menus.value(name) : nullptr;
}

} // namespace app
