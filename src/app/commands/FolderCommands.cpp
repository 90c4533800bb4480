/*
 * Routes menu actions to the folder registry, the two folder boxes and the refresh, and opens the
 * help itself. Each group is connected only if its target exists, while the refresh, passed by
 * reference, is required. The handlers hold pointers to these targets, which therefore have to
 * outlive this object.
 */
#include "app/commands/FolderCommands.h"

#include "app/WindowContext.h"
#include "catalogue/Refresh.h"
#include "dialogs/FolderComboBox.h"
#include "platform/Desktop.h"
#include "settings/FolderRegistry.h"
#include "util/Paths.h"

#include <QAction>
#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

#include <functional>

namespace app {

FolderCommands::FolderCommands(WindowContext& context, catalogue::Refresh& refresh)
    : QObject(context.window), m_context(context), m_refresh(refresh) {
    const auto on = [this](const char* name, const std::function<void()>& run) {
        if (QAction* a = m_context.action(QString::fromLatin1(name)))
            connect(a, &QAction::triggered, this, run);
    };
    settings::FolderRegistry* registry = m_context.registry;
    // Without a registry its four actions stay unconnected.
    if (registry) {
        on("MENUFADDS", [registry] { registry->AddDestination(); });
        on("MENUFERSS", [registry] { registry->RemoveDestination(); });
        on("MENUFADDC", [registry] { registry->AddViewFolder(); });
        // The view folder is read when the action fires, so the folder removed is the one current
        // then, not the one current at start.
        on("MENUFERSC", [this, registry] { registry->RemoveViewFolder(m_context.core.folders.viewFolder); });
    }
    if (dialogs::FolderComboBox* destinations = m_context.DIRLST)
        on("MENUFSELS", [destinations] { destinations->openList(); });
    if (dialogs::FolderComboBox* viewFolders = m_context.CACLST)
        on("MENUFSELC", [viewFolders] { viewFolders->openList(); });
    on("MENUFNURL", [this] { m_refresh.RefreshCommand(); });
    on("MENUOURL", [this] { m_refresh.SwitchAllAddresses(); });
    on("MENUHHLP", [this] { showHelp(); });
    // F1, the desktop's key for help, opens the help as its menu item does.
    if (m_context.window) {
        auto* helpKey = new QShortcut(QKeySequence(Qt::Key_F1), m_context.window);
        connect(helpKey, &QShortcut::activated, this, &FolderCommands::showHelp);
    }
}

// The path is put together at each call from the program folder held in the state at that time.
void FolderCommands::showHelp() {
    platform::showHelp(m_context.window,
                       util::JoinPath(m_context.core.state.programFolder, QStringLiteral("Quilb.HLP")));
}

} // namespace app
