/*
 * Ties three popup menu actions to the image console. The connections are made once, in the
 * constructor, but copy and delete look up the image name and the destination when the action
 * fires, so they act on what is shown at that moment.
 */
#include "app/commands/ConsoleCommands.h"

#include "app/WindowContext.h"
#include "console/ImageConsole.h"
#include "dialogs/FolderComboBox.h"

#include <QAction>
#include <QWidget>

namespace app {

ConsoleCommands::ConsoleCommands(WindowContext& context) : QObject(context.window), m_context(context) {
    console::ImageConsole* console = m_context.console;
    // Without a console the actions stay unconnected; the handlers below use the pointer without
    // testing it.
    if (!console)
        return;
    if (QAction* copy = m_context.action(QStringLiteral("MCONCOPY")))
        connect(copy, &QAction::triggered, this, [this, console] {
            console->copyToDestination(shownImage(), m_context.DIRLST ? m_context.DIRLST->currentText() : QString());
        });
    if (QAction* clip = m_context.action(QStringLiteral("MCONCLIP")))
        connect(clip, &QAction::triggered, console, &console::ImageConsole::copyToClipboard);
    if (QAction* del = m_context.action(QStringLiteral("MCONDEL")))
        connect(del, &QAction::triggered, this, [this, console] { console->deleteImage(shownImage()); });
}

// Gives an empty string when the action lookup fails, and the console then receives that empty
// path.
QString ConsoleCommands::shownImage() const {
    const QAction* name = m_context.action(QStringLiteral("MCONNAM"));
    return name ? name->text() : QString();
}

} // namespace app
