/*
 * Creates the panel on the first show and hands later changes to it through a guarded pointer, so
 * the other calls do nothing until then.
 */
#include "panel/SavePanelConnector.h"

#include "panel/SaveForm.h"
#include "platform/Desktop.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"

namespace panel {

SavePanelConnector::SavePanelConnector(SavePanelSetup setup, QObject* parent)
    : QObject(parent), m_setup(std::move(setup)) {}

SavePanelConnector::~SavePanelConnector() {
    // The guarded pointer is null once the main window has deleted its child, and deleting null
    // does nothing.
    delete m_form.data();
}

void SavePanelConnector::show() {
    if (!m_form) {
        SaveFormSetup form{m_setup.mainWindow, m_setup.store,        m_setup.programFolder, m_setup.destinationList,
                           m_setup.save,       m_setup.folderExists, m_setup.colourCount};
        m_form = new SaveForm(std::move(form), m_setup.mainWindow);
    }
    // With no saveTarget callback the panel starts as for pages with images.
    m_form->Reset(m_setup.saveTarget ? m_setup.saveTarget() : true);
}

void SavePanelConnector::saveTargetChanged(bool pagesWithImages) {
    if (m_form)
        m_form->setSaveTarget(pagesWithImages);
}

void SavePanelConnector::coloursChanged() {
    if (m_form)
        m_form->applyLabelColours();
}

void SavePanelConnector::writePlace() const {
    if (!m_form || !m_setup.store)
        return;
    const QRect frame = m_form->frameGeometry();
    // Pixels become twips here: at 15 twips per pixel, x = 100 is stored as 1500.
    m_setup.store->writeNumber(settings::keys::SavePosX, frame.x() * platform::twipsPerPixelX());
    m_setup.store->writeNumber(settings::keys::SavePosY, frame.y() * platform::twipsPerPixelY());
}

} // namespace panel
