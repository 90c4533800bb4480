#pragma once

// Connects the generated pages to the main window: MENUMPIC0..2 build the image list page of
// the folder shown in CACLST (by name, size, date); MENUMLNK builds the link page of the
// selected rows with its shortcut among the favourites, and MENUSELL selects the rows of the
// current link page again. The console lines, the message box, the
// beep, the hourglass and the page list's focus go through the display connector, whose
// display state (ShowState) the pages share.

#include "browser/GeneratedPagesUi.h"

#include <QObject>

#include <memory>

namespace browser {
class LinkPage;
}

namespace app {

class DisplayConnector;
struct WindowContext;

class GeneratedPagesConnector : public QObject, public browser::GeneratedPagesUi {
    Q_OBJECT

public:
    GeneratedPagesConnector(WindowContext& context, DisplayConnector& display);
    ~GeneratedPagesConnector() override;

    // MENUMPIC(sortIndex): the image list page of the folder in CACLST.
    void buildImageList(int sortIndex);
    // MENUMLNK and MENUSELL.
    void buildLinkPage();
    void selectLinkPageRows();

    // GeneratedPagesUi
    int addConsoleLine(const QString& text, int colour, bool scroll = true) override;
    void setConsoleLine(int index, const QString& text) override;
    void showConsoleFromTop() override;
    void setBusyPointer(bool busy) override;
    void message(const QString& text) override;
    void beep() override;
    void clearConsole() override;
    void redrawConsole() override;
    void focusPageList() override;
    void focusDestinationBox() override;
    void setConsoleSourceFolder(const QString& folder) override;
    void selectListRow(int row) override;
    void goListRow(int row) override;

private:
    WindowContext& m_context;
    DisplayConnector& m_display;
    std::unique_ptr<browser::LinkPage> m_linkPage;
};

} // namespace app
