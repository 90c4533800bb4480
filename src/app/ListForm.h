#pragma once

// The main window: the page list with its column headers and label buttons, the image console,
// the folder lists and the command buttons, the menu bar and the two popup menus. It owns the
// program's state for the life of the program and runs the load and close sequences.

#include "app/ActionState.h"
#include "app/MenuBar.h"
#include "app/WindowContext.h"
#include "app/core/ProgramCore.h"
#include "catalogue/CatalogueTexts.h"
#include "catalogue/FolderState.h"
#include "grid/MainLayout.h"
#include "settings/SettingsStore.h"

#include <QMainWindow>

#include <array>
#include <memory>

class QLabel;
class QPushButton;
class QScrollBar;

namespace dialogs {
class FolderComboBox;
}
namespace settings {
class FolderRegistry;
}
namespace catalogue {
class Refresh;
}
namespace console {
class ImageConsole;
}
namespace grid {
class GridView;
class PageListView;
} // namespace grid

namespace app {

class ProgressStrip;
class WorkRunner;
class DeleteConnector;
class DisplayConnector;
class EntryEditConnector;
class FindMarksConnector;
class PresentationControls;
class GeneratedPagesConnector;
class TextSearchConnector;
class SaveConnector;
class CatalogueView;
class ConsoleCommands;
class FolderCommands;
class SavePanelConnector;

class ListForm : public QMainWindow {
    Q_OBJECT
    friend class CatalogueView;
    friend class LoadSequence;

public:
    explicit ListForm(ProgramState state, QWidget* parent = nullptr);
    ~ListForm() override;

    // The load sequence (LoadSequence.h); returns when the first catalogue has been built.
    void load();
    // The query-unload sequence. Returns false when the close was turned into hiding the window
    // (busy or still loading); otherwise the lists and window settings have been written and the
    // program ends.
    bool queryUnload();
    // True once queryUnload ran to its end.
    bool ended() const { return m_ended; }

    ProgramState& state() { return m_core.state; }
    catalogue::FolderState& folders() { return m_core.folders; }
    catalogue::CatalogueTexts& texts() { return m_core.texts; }
    const settings::SettingsStore& store() const { return m_core.store; }
    const MenuBar& menus() const { return m_menus; }
    QAction* action(const QString& name) const { return m_menus.actions.value(name); }

    // Main window controls, named as the program refers to them.
    dialogs::FolderComboBox* CACLST = nullptr;
    QLabel* Label1 = nullptr;
    grid::PageListView* GRIDDISP = nullptr;
    QScrollBar* SCRBAR = nullptr;
    std::array<QLabel*, 3> ITMNAM{};
    std::array<QLabel*, 3> SRTBTN{};
    QLabel* TOPBTN = nullptr;
    QLabel* PRVBTN = nullptr;
    std::array<QLabel*, 2> VERDSP{};
    QLabel* LOGIMG = nullptr;
    grid::GridView* CONGRD = nullptr;
    QScrollBar* SCRCON = nullptr;
    QLabel* PICVIW = nullptr;
    QPushButton* COPBTN = nullptr;
    QPushButton* DELBTN = nullptr;
    QPushButton* FNDBTN = nullptr;
    QPushButton* REFBTN = nullptr;
    QPushButton* DSPBTN = nullptr;
    QLabel* LSTNAM = nullptr;
    dialogs::FolderComboBox* DIRLST = nullptr;

    settings::FolderRegistry& registry() { return *m_registry; }
    catalogue::AssemblyUi& catalogueView();
    catalogue::Refresh& refresh() { return *m_refresh; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void connectMenus();
    // Gives what a command freed back to the system once no long command runs any more.
    void returnMemoryWhenIdle();
    void connectLayout();
    void togglePreviewInternal();
    void showOptions();
    void paintClient(QPainter& painter);
    void applyColours();
    void endProgram();
    void connectFolderLists();
    void onViewFolderChosen();

    ProgramCore m_core;
    // Declared before the controllers, whose rules it holds, so that it outlives them.
    ActionState m_actionState{m_menus};
    // The catalogue's side of the window, which the registry and the refresh below report to.
    std::unique_ptr<CatalogueView> m_view;
    // Made once the controls exist: the page list is one of its required parts.
    std::unique_ptr<WindowContext> m_context;
    std::unique_ptr<settings::FolderRegistry> m_registry;
    std::unique_ptr<catalogue::Refresh> m_refresh;
    std::unique_ptr<PresentationControls> m_controls;
    std::unique_ptr<FindMarksConnector> m_findMarks;
    std::unique_ptr<EntryEditConnector> m_entryEdits;
    std::unique_ptr<console::ImageConsole> m_console;
    std::unique_ptr<WorkRunner> m_work;
    std::unique_ptr<SaveConnector> m_save;
    std::unique_ptr<DeleteConnector> m_delete;
    std::unique_ptr<DisplayConnector> m_display;
    std::unique_ptr<TextSearchConnector> m_textSearch;
    std::unique_ptr<GeneratedPagesConnector> m_pages;
    std::unique_ptr<SavePanelConnector> m_panel;
    std::unique_ptr<FolderCommands> m_folderCommands;
    std::unique_ptr<ConsoleCommands> m_consoleCommands;
    ProgressStrip* m_progress = nullptr;
    grid::MainLayout m_layout;
    quint32 m_pushedLight = 0xC0FFFF;
    MenuBar m_menus;
    bool m_ended = false;
};

} // namespace app
