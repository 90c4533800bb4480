#pragma once

// Connects the list presentation and the display options to the main window's controls: the
// sort label buttons SRTBTN(0..2) and the level button TOPBTN (left and right mouse presses,
// through an event filter), the Display and Options menu items, the check marks refreshed when
// MENUDISP and MENUOPT open, the console placement, and the list font dialog.
//
// How to wire (ListForm), in this order:
//   // ListForm.h: #include "presentation/PresentationControls.h" (or forward-declare) and a member
//   std::unique_ptr<presentation::PresentationControls> m_controls;
//   // ListForm constructor, after connectLayout():
//   m_controls = std::make_unique<presentation::PresentationControls>(presentation::ControlsSetup{
//       this, GRIDDISP, SCRBAR, CONGRD, SCRCON, PICVIW, SRTBTN, TOPBTN, &m_store, &m_texts.catalogue,
//       &m_state.levelColours, &m_state.levelColouring, &m_layout,
//       [this](const QString& n) { return action(n); }, [this](const QString& n) { return m_menus.menus.value(n); },
//       [this] { return m_folders.viewFolder; }, [this] { return m_state.displayColourCount; }});
//   // paintClient:
//   grid::LabelFrame(painter, TOPBTN, m_controls->firstLevelView(), m_pushedLight);
//   for (int i = 0; i < 3; ++i) grid::LabelFrame(painter, SRTBTN[i], m_controls->sortButtonPressed(i), m_pushedLight);
//   // showLoadedCatalogue and showAssembledCatalogue (the catalogue is m_texts.catalogue):
//   m_controls->showLoadedCatalogue();
//   // applyColours() may become (same effect as the window's own version):
//   m_pushedLight = presentation::ApplyColours({PRVBTN, SRTBTN, TOPBTN, ITMNAM, GRIDDISP}, m_store,
//                                              m_state.displayColourCount, m_state.levelColouring);
// The window's own runMenuCommand keeps its items; the ones handled here are MENUSRTT,
// MENUDSRT0..3, MENUDTOP, MENUDTRE, MENUDCOL, MENUDCSFT, MENUDKEV, MENUDKEH, MENUDKE3,
// MENUONURL, MENUOJPG, MENUOQRY, MENUOCON, MENUOPFX, MENUODLS and MENUFONT.

#include "presentation/ListPresentation.h"
#include "presentation/PresentationHost.h"

#include <QObject>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QScrollBar;
class QWidget;

namespace catalogue {
class Catalogue;
}
namespace grid {
class GridView;
class MainLayout;
class PageListView;
}
namespace settings {
class SettingsStore;
}

namespace presentation {

class FontForm;

struct ControlsSetup {
    QWidget* window = nullptr; // the main window (resized by the console placement)
    grid::PageListView* GRIDDISP = nullptr;
    QScrollBar* SCRBAR = nullptr;
    grid::GridView* CONGRD = nullptr;
    QScrollBar* SCRCON = nullptr;
    QWidget* PICVIW = nullptr;
    std::array<QLabel*, 3> SRTBTN{};
    QLabel* TOPBTN = nullptr;
    const settings::SettingsStore* store = nullptr;
    catalogue::Catalogue* catalogue = nullptr;
    std::array<int, 10>* levelColours = nullptr;
    bool* levelColouring = nullptr;
    grid::MainLayout* layout = nullptr;
    std::function<QAction*(const QString&)> action;
    std::function<QMenu*(const QString&)> menu;
    std::function<QString()> viewFolder;
    std::function<qint64()> displayColourCount;
};

class PresentationControls : public QObject, private PresentationHost {
    Q_OBJECT

public:
    explicit PresentationControls(ControlsSetup setup, QObject* parent = nullptr);
    ~PresentationControls() override;

    ListPresentation& presentation() { return *m_presentation; }
    // For the window's paint event.
    bool sortButtonPressed(int i) const { return m_presentation->sortButtonPressed(i); }
    bool firstLevelView() const { return m_presentation->firstLevelView(); }

    // A new catalogue in the current presentation: the list emptied, ShowUrlOrder (1), SortList
    // when a sort mode is set, the cursor on the first row.
    void showLoadedCatalogue();
    void resetSortModes() { m_presentation->resetSortModes(); }
    void ReapplyView() { m_presentation->ReapplyView(); }

    // The menu items and the menus' check marks (also what the connections run).
    void runMenuItem(const QString& name);
    void updateDisplayMenu();
    void updateOptionsMenu();
    void toggleConsolePlacement();
    void changeListFont();
    FontForm* fontForm() const { return m_fontForm; }

    // Builds the font dialog's sample text from the list's cursor row.
    QString fontSampleText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* action(const char* name) const;
    void setChecked(const char* name, bool on, bool enabled = true);
    qint64 colourCount() const;

    // PresentationHost
    void setBusyPointer(bool busy) override;
    void clearConsole() override;
    void setConsoleBackground(quint32 colour) override;
    void appendConsoleLine(const QString& line) override;
    void showFreeSpace() override;
    void clearSelection() override;
    void goRowRefresh(int row) override;
    void redrawList() override;
    void setListForeColour(quint32 colour) override;
    void focusList() override;
    void labelButtonsChanged() override;
    void processEvents() override;

    ControlsSetup m_setup;
    std::unique_ptr<ListPresentation> m_presentation;
    FontForm* m_fontForm = nullptr;
};

}  // namespace presentation
