#pragma once

// The catalogue's side of the main window: what the assembly, the refresh and the folder
// registry ask of it (catalogue::AssemblyUi, catalogue::RefreshHost,
// settings::FolderRegistryHost). The status lines go to the image console, the progress to the
// window's progress strip, the rows to GRIDDISP (through the presentation once a catalogue is in
// its place), the questions to message boxes over the window. It reaches the window's controls
// and parts through the window it serves.

#include "catalogue/AssemblyUi.h"
#include "catalogue/LevelLooks.h"
#include "catalogue/RefreshHost.h"
#include "settings/FolderRegistryHost.h"

namespace app {

class ActionState;
class ListForm;

class CatalogueView : public catalogue::AssemblyUi, public catalogue::RefreshHost, public settings::FolderRegistryHost {
public:
    explicit CatalogueView(ListForm& form) : m_form(form) {}

    catalogue::LevelLookOptions levelLooks() const;
    void showCatalogue(const catalogue::Catalogue& catalogue);
    void appendConsoleLine(const QString& line, quint8 colour);

    // settings::FolderRegistryHost
    QString pickFolder(const QString& caption, const QString& startFolder) override;
    void showMessage(const QString& text) override;
    void saveChangedLists() override;
    void clearPageGrid() override;

    // catalogue::CatalogueUi
    void reportError(const QString& text) override;
    void beep() override;
    void clearStatus() override;
    void appendStatusLine(const QString& line) override;
    void setStatusLine(int index, const QString& line) override;
    void setBusyPointer(bool busy) override;
    void setWindowEnabled(bool enabled) override;
    void processEvents() override;
    void letEventsRun(const std::function<void()>& beforeUserInput) override;
    util::LongWork* longWork() override;

    // catalogue::AssemblyUi
    void progressFrame() override;
    void progressClear() override;
    void progressStep(int filled) override;
    void progressErase() override;
    void replaceLastStatusLine(const QString& line) override;
    void showCounts() override;
    void showFreeSpace(const QString& path) override;
    void setCommandButtonsVisible(bool visible) override;
    void setFolderControlsEnabled(bool enabled) override;
    void setRefreshMenusEnabled(bool enabled) override;
    // The refresh menus (MENUFNURL, MENUOURL) are off while a refresh runs.
    void addActionRules(ActionState& state);
    void allAddressesModeChanged(bool on) override;
    int pageRowsVisible() const override;
    void showEarlyRows(const catalogue::Catalogue& rowsSoFar) override;
    void showAssembledCatalogue(const catalogue::Catalogue& catalogue) override;
    void showLoadedCatalogue(const catalogue::Catalogue& catalogue) override;
    void setRowMark(int row, QChar state) override;
    void catalogueRowsChanged(const QHash<int, std::pair<QString, QString>>& rows) override;
    void focusPageGrid() override;
    void deferredCloseDue() override;
    void resetSortModes() override;

    // catalogue::RefreshHost
    QString listViewFolders(const QString& folder) override;
    bool takeRefreshRequest(const QString& folder) override;
    void removeShowFiles() override;

private:
    // A long command runs (app::WorkRunner): its count stands where the assembly's bar and the
    // command buttons are.
    bool longWorkShown() const;

    ListForm& m_form;
    bool m_refreshMenusEnabled = true;
};

} // namespace app
