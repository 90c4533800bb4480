#pragma once

// Connects showing pages in the browser to the main window: a left click on DSPBTN, MENUDDSP
// and Enter in the page list (showSelectedRequested) show the selected pages; a right click on
// DSPBTN and MENUDURL connect to the cursor row's address. The connector owns the display
// (PageDisplay with its display state, scanner and saver) and reports to the image console.
//
// Wiring in the main window (ListForm constructor, after createControls(), connectMenus() and
// connectFolderLists(); the console lines go to `console` when it is given, otherwise straight
// into CONGRD, and the console is cleared through clearStatus of the window's AssemblyUi):
//
//   #include "browser/DisplayConnector.h"
//   // member: std::unique_ptr<browser::DisplayConnector> m_display;
//   m_display = std::make_unique<browser::DisplayConnector>(browser::DisplaySetup{
//       this, GRIDDISP, CONGRD, DSPBTN, [this](const QString& n) { return action(n); }, &m_folders, &m_texts,
//       this});
//
// and ListForm::removeShowFiles() (the close sequence and the view-folder change both call it)
// becomes:
//
//   void ListForm::removeShowFiles() { if (m_display) m_display->removeShowFiles(); }
//
// Once the image console (console::ImageConsole, m_console) is wired, set before make_unique:
//       setup.console = m_console.get();
//       setup.setSourceFolder = [this](const QString& f) { m_console->setSourceFolder(f); };
// The image list page and the link page take the shared display state from
// m_display->display().state(). runMenuCommand needs no new branch: the connector connects to
// the actions and to DSPBTN itself (DSPBTN's right button through an event filter).

#include "browser/DisplayUi.h"
#include "browser/PageDisplay.h"

#include <QObject>

#include <functional>
#include <memory>

class QAction;
class QPushButton;
class QWidget;

namespace console {
class ConsoleLines;
}
namespace catalogue {
class AssemblyUi;
struct CatalogueTexts;
struct FolderState;
} // namespace catalogue
namespace grid {
class GridView;
class PageListView;
} // namespace grid

namespace browser {

struct DisplaySetup {
    QWidget* window = nullptr; // the main window (owner of the message box)
    grid::PageListView* GRIDDISP = nullptr;
    grid::GridView* CONGRD = nullptr;
    QPushButton* DSPBTN = nullptr;
    std::function<QAction*(const QString&)> action; // MENUDDSP, MENUDURL
    const catalogue::FolderState* folders = nullptr;
    catalogue::CatalogueTexts* texts = nullptr;
    catalogue::AssemblyUi* ui = nullptr; // clearStatus (the console), may be null
    // Optional: the image console. Without it the lines go into CONGRD directly.
    pageops::PageOpsUi* console = nullptr;
    std::function<void(const QString&)> setSourceFolder{};
};

class DisplayConnector : public QObject, public DisplayUi {
    Q_OBJECT

public:
    explicit DisplayConnector(DisplaySetup setup);
    ~DisplayConnector() override;

    PageDisplay& display() { return m_display; }
    // Display (left button, MENUDDSP, Enter) and Connect (right button, MENUDURL).
    void showSelected();
    void connectToAddress();
    void removeShowFiles() { m_display.removeShowFiles(); }

    // DisplayUi
    int addConsoleLine(const QString& text, int colour, bool scroll = true) override;
    void setConsoleLine(int index, const QString& text) override;
    void showConsoleFromTop() override;
    void setBusyPointer(bool busy) override;
    void message(const QString& text) override;
    void beep() override;
    void clearConsole() override;
    void redrawConsole() override;
    void focusPageList() override;
    void setConsoleSourceFolder(const QString& folder) override;
    void selectCursorRowIfNone() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    console::ConsoleLines lines() const;
    DisplaySetup m_setup;
    PageDisplay m_display;
};

} // namespace browser
