#pragma once

// Connects the entry edits and the list entry commands to the main window: MENUREN and the page
// list's F2 (renameRequested) edit the cursor cell, MENUEMODT / MENUEMODU edit the title / the
// address of the cursor row, MENUCOP / MENUECPYT / MENUECPYU copy the cursor cell / title /
// address to the clipboard, MENUERTIT reads the selected rows' titles again and MENUEADD adds an
// address by hand. The edits read the page list through the context's pageops::PageList and
// change it, the image console and the message boxes through pageops::EditList, which this
// connector implements over GRIDDISP and CONGRD.
//
// IE3_Installed and the history folder are read from the folder state at the time of each command.

#include "pageops/EditCommands.h"
#include "pageops/EditList.h"
#include "pageops/EntryCommands.h"

#include <QObject>

namespace presentation {
class ListPresentation;
}

namespace app {

struct WindowContext;

class EntryEditConnector : public QObject, public pageops::EditList {
    Q_OBJECT

public:
    // The presentation gives the sort mode and the level looks; without one the list is taken
    // to be in URL order.
    EntryEditConnector(WindowContext& context, const presentation::ListPresentation* presentation);

    pageops::EditCommands& edits() { return m_edits; }
    pageops::EntryCommands& entries() { return m_entries; }

    // pageops::EditList
    void setCursorColumn(int column) override;
    void setCell(int column, int row, const QString& text) override;
    void selectRow(int row) override;
    bool sortedDisplay() const override;
    void appendRow(const QString& text, QChar mark) override;
    void goRowRefresh(int row) override;
    void focusList() override;
    void clearConsole() override;
    void beep() override;
    void setBusyPointer(bool busy) override;
    void processEvents() override;
    void message(const QString& text) override;
    QString ask(const QString& prompt, const QString& caption, const QString& defaultText) override;
    void setClipboardText(const QString& text) override;

private:
    WindowContext& m_context;
    const presentation::ListPresentation* m_presentation;
    pageops::EditCommands m_edits;
    pageops::EntryCommands m_entries;
};

} // namespace app
