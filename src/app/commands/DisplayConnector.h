#pragma once

// Connects showing pages in the browser to the main window: a left click on DSPBTN, MENUDDSP
// and Enter in the page list (showSelectedRequested) show the selected pages; a right click on
// DSPBTN and MENUDURL connect to the cursor row's address. The connector owns the display
// (PageDisplay with its display state, scanner and saver) and reports to the image console.
//
// The image list page and the link page share the display state, display().state().

#include "app/commands/WindowUi.h"
#include "browser/DisplayUi.h"
#include "browser/PageDisplay.h"

#include <QObject>

#include <memory>

class QPushButton;

namespace app {

class DisplayConnector : public QObject, public WindowUi<browser::DisplayUi> {
    Q_OBJECT

public:
    DisplayConnector(WindowContext& context, QPushButton* DSPBTN);
    ~DisplayConnector() override;

    browser::PageDisplay& display() { return m_display; }
    // Display (left button, MENUDDSP, Enter) and Connect (right button, MENUDURL).
    void showSelected();
    void connectToAddress();
    void removeShowFiles() { m_display.removeShowFiles(); }

    // DisplayUi
    void showConsoleFromTop() override;
    void redrawConsole() override;
    void selectCursorRowIfNone() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* m_DSPBTN;
    browser::PageDisplay m_display;
};

} // namespace app
