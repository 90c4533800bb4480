#pragma once

// Connects the list presentation and the display options to the main window's controls: the
// sort label buttons SRTBTN(0..2) and the level button TOPBTN (left and right mouse presses,
// through an event filter), the Display and Options menu items, the check marks refreshed when
// MENUDISP and MENUOPT open, the console placement, and the list font dialog.
//
// The items handled here are MENUSRTT, MENUDSRT0..3, MENUDTOP, MENUDTRE, MENUDCOL, MENUDCSFT,
// MENUDKEV, MENUDKEH, MENUDKE3, MENUONURL, MENUOJPG, MENUOQRY, MENUOCON, MENUOPFX, MENUODLS and
// MENUFONT.

#include "presentation/ListPresentation.h"
#include "presentation/PresentationHost.h"

#include <QObject>

#include <array>
#include <memory>

class QAction;
class QLabel;

namespace presentation {
class FontForm;
}

namespace app {

struct WindowContext;

class PresentationControls : public QObject, private presentation::PresentationHost {
    Q_OBJECT

public:
    // SRTBTN and TOPBTN are the label buttons it serves; the window's layout comes from the
    // context when it has one.
    PresentationControls(WindowContext& context, const std::array<QLabel*, 3>& SRTBTN, QLabel* TOPBTN,
                         QObject* parent = nullptr);
    ~PresentationControls() override;

    presentation::ListPresentation& presentation() { return *m_presentation; }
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
    presentation::FontForm* fontForm() const { return m_fontForm; }

    // Builds the font dialog's sample text from the list's cursor row.
    QString fontSampleText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* action(const char* name) const;
    void setChecked(const char* name, bool on);
    // The enabled states, MENUDTRE's, MENUDCSFT's and MENUOPRV's among them.
    void updateActionState() const;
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

    WindowContext& m_context;
    std::array<QLabel*, 3> m_SRTBTN;
    QLabel* m_TOPBTN;
    std::unique_ptr<presentation::ListPresentation> m_presentation;
    presentation::FontForm* m_fontForm = nullptr;
};

} // namespace app
