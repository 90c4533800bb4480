/*
 * Creates the destination panel when it is first needed and passes save requests from it to the
 * save connector, while changes of save target and colours go to the panel. Until the panel
 * exists, these changes are dropped without loss, because show reads the current save target.
 */
#include "app/commands/SavePanelConnector.h"

#include "app/WindowContext.h"
#include "app/commands/SaveConnector.h"
#include "console/ImageConsole.h"
#include "panel/SaveForm.h"
#include "platform/Desktop.h"
#include "settings/FolderRegistry.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"

namespace app {

SavePanelConnector::SavePanelConnector(WindowContext& context, SaveConnector& save, QObject* parent)
    : QObject(parent), m_context(context), m_save(save) {
    if (m_context.console)
        connect(m_context.console, &console::ImageConsole::saveTargetChanged, this,
                &SavePanelConnector::saveTargetChanged);
}

// The pointer clears itself when the main window has already deleted the panel, and deleting null
// does nothing.
SavePanelConnector::~SavePanelConnector() {
    delete m_form.data();
}

void SavePanelConnector::show() {
    if (!m_form) {
        // The destination list is fetched through a callback, so the panel gets the registry's
        // list as it is at the time of asking.
        m_form = new panel::SaveForm(
            &m_context.core.store, m_context.core.folders.programFolder,
            [this] { return m_context.registry ? m_context.registry->ReadDestinationList() : QString(); },
            m_context.core.state.displayColourCount, m_context.window);
        connect(m_form, &panel::SaveForm::saveRequested, this, [this](const QString& folder) { m_save.Save(folder); });
    }
    m_form->Reset(m_context.console ? m_context.console->saveTarget() : true);
}

void SavePanelConnector::saveTargetChanged(bool pagesWithImages) {
    if (m_form)
        m_form->setSaveTarget(pagesWithImages);
}

void SavePanelConnector::coloursChanged() {
    if (m_form)
        m_form->applyLabelColours();
}

// Stores the frame's corner in twips: 100 pixels at 15 twips give 1500. Without a panel the stored
// place stays untouched.
void SavePanelConnector::writePlace() const {
    if (!m_form)
        return;
    const QRect frame = m_form->frameGeometry();
    m_context.core.store.writeNumber(settings::keys::SavePosX, frame.x() * platform::twipsPerPixelX());
    m_context.core.store.writeNumber(settings::keys::SavePosY, frame.y() * platform::twipsPerPixelY());
}

} // namespace app
