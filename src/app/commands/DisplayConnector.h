#pragma once

// Connects showing pages in the browser to the main window: a left click on DSPBTN, MENUDDSP
// and Enter in the page list (showSelectedRequested) show the selected pages; a right click on
// DSPBTN and MENUDURL connect to the cursor row's address. The connector owns the display
// (PageDisplay with its display state, scanner and saver) and reports to the image console.
//
// The image list page and the link page share the display state, display().state().

#include "browser/DisplayUi.h"
#include "browser/PageDisplay.h"

#include <QObject>

#include <memory>

class QPushButton;

namespace console {
class ConsoleLines;
}
namespace app {

struct WindowContext;

class DisplayConnector : public QObject, public browser::DisplayUi {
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
    WindowContext& m_context;
    QPushButton* m_DSPBTN;
    browser::PageDisplay m_display;
};

} // namespace app
