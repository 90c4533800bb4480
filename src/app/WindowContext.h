#pragma once

// What the main window owns and its command controllers share, reached through one object: the
// window-free core (settings, folders, catalogue texts, find text), the folder registry, the two
// grids and the two folder lists, the image console, the window's catalogue side (status lines,
// counts, row marks) and the menu actions by name. ListForm fills it once its controls exist and
// every controller in app/commands takes it, keeping only what is its own (its buttons, its
// operation). The core and the page list are required (references); tests fill the other parts
// they drive, and a part left null is skipped by its users.

#include "app/core/ProgramCore.h"
#include "grid/GridPageList.h"

class QAction;
class QMenu;
class QWidget;

namespace catalogue {
class AssemblyUi;
}
namespace console {
class ImageConsole;
}
namespace dialogs {
class FolderComboBox;
}
namespace grid {
class GridView;
struct MainLayout;
class PageListView;
} // namespace grid
namespace settings {
class FolderRegistry;
}

namespace app {

class ActionState;
struct MenuBar;
class WorkRunner;

struct WindowContext {
    ProgramCore& core;
    QWidget* window = nullptr; // the main window: owner of the message boxes
    grid::PageListView& GRIDDISP;
    grid::GridView* CONGRD = nullptr;
    dialogs::FolderComboBox* CACLST = nullptr; // view folders
    dialogs::FolderComboBox* DIRLST = nullptr; // destinations
    settings::FolderRegistry* registry = nullptr;
    // The status box side of the window: status lines, counts, free space, row marks.
    catalogue::AssemblyUi* ui = nullptr;
    // Without the image console the console lines go straight into CONGRD, the save target is
    // the page list and there is no console image.
    console::ImageConsole* console = nullptr;
    // The window's layout: the controls' places, the console placement and the layout flag.
    grid::MainLayout* layout = nullptr;
    const MenuBar* menus = nullptr;
    // The menu commands' enabled state: the parts that grey a command out give their rule here
    // and update it when their condition changes; null in tests that check no enabled state.
    ActionState* actions = nullptr;
    // Long commands show their progress and take a stop request through it; null in tests
    // that run commands to their end.
    WorkRunner* work = nullptr;
    // The page list as every command over its rows reads it: GRIDDISP's rows and selection and
    // the catalogue rows they show.
    grid::GridPageList pages{GRIDDISP, core.texts.catalogue};

    // The menu item or menu of that control name, or null when there is none.
    QAction* action(const QString& name) const;
    QMenu* menu(const QString& name) const;
};

} // namespace app
