/*
 * Binds the menu actions and the list's rename request to two command objects, one for edits and
 * one for entries. Both read rows through the context's page list and are given this object as
 * their way to change the grid, ask the user and reach the clipboard. The list methods pair a
 * change of the grid's record with a refresh of the widget, except appendRow, which leaves the
 * drawing to a later call.
 */
#include "app/commands/EntryEditConnector.h"

#include "app/WindowContext.h"
#include "catalogue/CatalogueTexts.h"
#include "dialogs/InputDialog.h"
#include "catalogue/LevelLooks.h"
#include "grid/GridInput.h"
#include "grid/GridPaint.h"
#include "grid/PageListView.h"
#include "grid/RowStore.h"
#include "platform/Desktop.h"
#include "presentation/ListPresentation.h"

#include <QAction>

namespace app {

using presentation::SortUrl;

EntryEditConnector::EntryEditConnector(WindowContext& context, const presentation::ListPresentation* presentation)
    : QObject(context.window), m_context(context), m_presentation(presentation),
      m_edits(m_context.core.folders, m_context.core.texts, m_context.pages, *this),
      m_entries(m_context.core.folders, m_context.core.texts, m_context.pages, *this) {
    // Connects a command only if the lookup knows its action.
    const auto on = [this](const char* name, const std::function<void()>& run) {
        if (QAction* a = m_context.action(QString::fromLatin1(name)))
            connect(a, &QAction::triggered, this, run);
    };
    on("MENUREN", [this] { m_edits.EditCursorCell(); });
    on("MENUEMODT", [this] { m_edits.modifyTitle(); });
    on("MENUEMODU", [this] { m_edits.modifyAddress(); });
    on("MENUCOP", [this] { m_entries.copyCursorCell(); });
    on("MENUECPYT", [this] { m_entries.copyTitle(); });
    on("MENUECPYU", [this] { m_entries.copyAddress(); });
    on("MENUERTIT", [this] { m_entries.ReadTitlesAgain(); });
    on("MENUEADD", [this] { m_entries.AddAddress(); });
    connect(&m_context.GRIDDISP, &grid::PageListView::renameRequested, this, [this] { m_edits.EditCursorCell(); });
}

// Nothing is redrawn when the column is already current. Otherwise the grid is drawn again before
// the widget is refreshed.
void EntryEditConnector::setCursorColumn(int column) {
    grid::GridRec& g = m_context.GRIDDISP.rec();
    if (g.CurCol == column)
        return;
    g.CurCol = column;
    grid::GridRefresh(g, m_context.GRIDDISP.surface(), m_context.GRIDDISP.scrollBar());
    m_context.GRIDDISP.refresh();
}

void EntryEditConnector::setCell(int column, int row, const QString& text) {
    grid::GridSetCell(m_context.GRIDDISP.rec(), &m_context.GRIDDISP.surface(), column, row, text);
    m_context.GRIDDISP.refresh();
}

void EntryEditConnector::selectRow(int row) {
    grid::GridSelectRow(m_context.GRIDDISP.rec(), m_context.GRIDDISP.surface(), row, true);
    m_context.GRIDDISP.refresh();
}

// Every sort mode but SortUrl counts as sorted. Without a presentation the result is false.
bool EntryEditConnector::sortedDisplay() const {
    return m_presentation && m_presentation->sortMode() != SortUrl;
}

// Adds a level 1 row at the end, coloured and indented by the presentation's looks, or by default
// ones when there is no presentation. Nothing is painted here; goRowRefresh can bring the new row
// into view.
void EntryEditConnector::appendRow(const QString& text, QChar mark) {
    grid::GridRec& g = m_context.GRIDDISP.rec();
    catalogue::LevelLookOptions looks;
    if (m_presentation)
        looks = m_presentation->looks();
    grid::GridAddRow(g, text, catalogue::levelColour(1, looks));
    // Taken after the row was added, so this is the new row's own index.
    const int row = g.RowCount - 1;
    // The mark string can lag behind the rows. If the new row is 4 and Marks holds 3 characters, 4
    // + 1 - 3 = 2 zero characters are added, so index 4 exists before it is written.
    if (g.Marks.size() <= row)
        g.Marks.append(QString(row + 1 - g.Marks.size(), QChar(0)));
    g.Marks[row] = mark;
    // Unlike the marks, the indent array is not extended; a row beyond its end is left without an
    // indent of its own.
    if (row < int(g.Indent.size()))
        g.Indent[size_t(row)] = catalogue::levelIndent(1, looks);
}

void EntryEditConnector::goRowRefresh(int row) {
    grid::GridGoRowRefresh(m_context.GRIDDISP.rec(), m_context.GRIDDISP.surface(), m_context.GRIDDISP.scrollBar(), row);
    m_context.GRIDDISP.refresh();
}

void EntryEditConnector::focusList() {
    m_context.GRIDDISP.setFocus();
}

// Clears the console's record and then refreshes its widget; without a console nothing happens.
void EntryEditConnector::clearConsole() {
    if (grid::GridView* console = m_context.CONGRD) {
        grid::GridClear(console->rec(), &console->surface(), console->scrollBar());
        console->refresh();
    }
}

void EntryEditConnector::beep() {
    platform::beep();
}

void EntryEditConnector::setBusyPointer(bool busy) {
    platform::setPointer(busy ? platform::Pointer::Hourglass : platform::Pointer::Default);
}

void EntryEditConnector::processEvents() {
    platform::processPendingEvents();
}

void EntryEditConnector::message(const QString& text) {
    platform::messageBox(m_context.window, text);
}

// Blocks in the input dialog and hands its result back unchanged, so the calling command has to
// interpret it.
QString EntryEditConnector::ask(const QString& prompt, const QString& caption, const QString& defaultText) {
    return dialogs::InputDialog(prompt, caption, defaultText);
}

void EntryEditConnector::setClipboardText(const QString& text) {
    platform::setClipboardText(text);
}

} // namespace app
