#pragma once

// Connects the destination panel (SaveForm) to the main window: MENUDSAV shows it (creating it
// on first use), the image console's save target colours its target labels, its buttons save
// through the save connector, and the main window's close sequence stores its place.
//
// Wiring in the main window (ListForm constructor, after m_save and m_console exist):
//
//   #include "panel/SavePanelConnector.h"
//   // member: std::unique_ptr<panel::SavePanelConnector> m_panel;
//   m_panel = std::make_unique<panel::SavePanelConnector>(panel::SavePanelSetup{
//       this, &m_store, m_folders.programFolder, [this] { return m_registry->ReadDestinationList(); },
//       [this](const QString& folder) { m_save->Save(folder); }, [this] { return m_console->saveTarget(); },
//       m_state.displayColourCount});
//   connect(m_console.get(), &console::ImageConsole::saveTargetChanged, m_panel.get(),
//           &panel::SavePanelConnector::saveTargetChanged);
//
// In runMenuCommand:
//   else if (name == u"MENUDSAV")
//       m_panel->show();
//
// In queryUnload, in place of the FIXME before endProgram() (writes SavePosX / SavePosY, in
// twips, only when the panel was created):
//   m_panel->writePlace();
//
// The connector, and with it the panel, lives as long as the main window; closing the panel only
// hides it. The panel's size is stored by the panel itself whenever it changes.

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace settings {
class SettingsStore;
}

namespace panel {

class SaveForm;

struct SavePanelSetup {
    QWidget* mainWindow = nullptr;
    settings::SettingsStore* store = nullptr;
    QString programFolder;                            // Windows form
    std::function<QString()> destinationList;         // FolderRegistry::ReadDestinationList
    std::function<void(const QString& folder)> save;  // SaveConnector::Save
    std::function<bool()> saveTarget;                 // ImageConsole::saveTarget
    qint64 colourCount = 0;                           // 0 asks the screen
    std::function<bool(const QString&)> folderExists{}; // tests; default util::FolderExists
};

class SavePanelConnector : public QObject {
    Q_OBJECT

public:
    explicit SavePanelConnector(SavePanelSetup setup, QObject* parent = nullptr);
    ~SavePanelConnector() override;

    // MENUDSAV: creates the panel on first use, rebuilds its buttons and shows it.
    void show();
    // The image console's save target changed: recolours the panel's target labels.
    void saveTargetChanged(bool pagesWithImages);
    // The options dialog stored new colours: the panel's labels take them at once.
    void coloursChanged();
    // The main window closes: stores the panel's place (SavePosX, SavePosY) when it was created.
    void writePlace() const;

    // The panel, or nullptr before its first show.
    SaveForm* form() const { return m_form.data(); }

private:
    SavePanelSetup m_setup;
    // The panel is a child of the main window: whichever goes first, it is deleted once.
    QPointer<SaveForm> m_form;
};

} // namespace panel
