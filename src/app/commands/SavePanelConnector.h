#pragma once

// Connects the destination panel (SaveForm) to the main window: MENUDSAV shows it (creating it
// on first use), the image console's save target colours its target labels, its buttons save
// through the save connector, and the main window's close sequence stores its place.
//
// The panel lives as long as the main window; closing it only hides it. The panel's size is
// stored by the panel itself whenever it changes.

#include "panel/SaveForm.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace settings {
class SettingsStore;
}

namespace panel {

struct SavePanelSetup {
    QWidget* mainWindow = nullptr;
    settings::SettingsStore* store = nullptr;
    QString programFolder;                            // Windows form
    std::function<QString()> destinationList;         // FolderRegistry::ReadDestinationList
    std::function<void(const QString& folder)> save;  // SaveConnector::Save
    std::function<bool()> saveTarget;                 // ImageConsole::saveTarget
    qint64 colourCount = 0;                           // 0 asks the screen
    std::function<bool(const QString&)> folderExists; // tests; default util::FolderExists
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
