#pragma once

// Connects the entry edits and the list entry commands to the main window: MENUREN and the page
// list's F2 (renameRequested) edit the cursor cell, MENUEMODT / MENUEMODU edit the title / the
// address of the cursor row, MENUCOP / MENUECPYT / MENUECPYU copy the cursor cell / title /
// address to the clipboard, MENUERTIT reads the selected rows' titles again and MENUEADD adds an
// address by hand. The page list, the image console and the message boxes are reached through
// pageops::EditList, which this connector implements over GRIDDISP and CONGRD.
//
// The connector holds references: the list, the console, the folder state, the catalogue texts
// and the presentation must live as long as it does (the main window owns all of them).
//
// IE3_Installed and the history folder are read from the folder state at the time of each command.

#include "pageops/EditCommands.h"
#include "pageops/EditList.h"
#include "pageops/EntryCommands.h"

#include <QObject>

#include <functional>

class QAction;
class QWidget;

namespace catalogue {
struct CatalogueTexts;
struct FolderState;
} // namespace catalogue
namespace grid {
class GridView;
class PageListView;
} // namespace grid

namespace presentation {

class ListPresentation;

struct EntryEditSetup {
    grid::PageListView* GRIDDISP = nullptr;
    grid::GridView* CONGRD = nullptr; // the image console, cleared before an edit; may be null
    std::function<QAction*(const QString& name)> action;
    catalogue::FolderState* folders = nullptr;
    catalogue::CatalogueTexts* texts = nullptr;
    ListPresentation* presentation = nullptr; // sort mode and level looks; may be null (URL order)
    std::function<QString(const QString& prompt, const QString& title, const QString& defaultText)> ask;
    QWidget* window = nullptr; // the main window: parent of the connector and the message boxes
};

class EntryEditConnector : public QObject, public pageops::EditList {
    Q_OBJECT

public:
    explicit EntryEditConnector(EntryEditSetup setup);

    pageops::EditCommands& edits() { return m_edits; }
    pageops::EntryCommands& entries() { return m_entries; }

    // pageops::EditList
    int rowCount() const override;
    int cursorRow() const override;
    int cursorColumn() const override;
    void setCursorColumn(int column) override;
    QString cell(int column, int row) const override;
    void setCell(int column, int row, const QString& text) override;
    bool isSelected(int row) const override;
    int selectedCount() const override;
    void selectRow(int row) override;
    int catalogueRowOf(int row) const override;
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
    EntryEditSetup m_setup;
    pageops::EditCommands m_edits;
    pageops::EntryCommands m_entries;
};

} // namespace presentation
