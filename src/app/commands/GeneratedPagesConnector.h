#pragma once

// Connects the generated pages to the main window: MENUMPIC0..2 build the image list page of
// the folder shown in CACLST (by name, size, date); MENUMLNK builds the link page of the
// selected rows with its shortcut among the favourites, and MENUSELL selects the rows of the
// current link page again. The pages share the display connector's display state (ShowState).

#include "app/commands/WindowUi.h"
#include "browser/GeneratedPagesUi.h"

#include <QObject>

#include <memory>

namespace browser {
class LinkPage;
}

namespace app {

class DisplayConnector;

class GeneratedPagesConnector : public QObject, public WindowUi<browser::GeneratedPagesUi> {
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
    void showConsoleFromTop() override;
    void redrawConsole() override;
    void focusDestinationBox() override;
    void selectListRow(int row) override;
    void goListRow(int row) override;

private:
    DisplayConnector& m_display;
    std::unique_ptr<browser::LinkPage> m_linkPage;
};

} // namespace app
