/*
 * Gives marks to list rows and finds rows by mark. Menu items are first turned into mark codes,
 * and code 0 means the item has no mark. Giving a mark updates the catalogue state and the drawn
 * mark together, while selecting and searching read marks through the page list. The mark chosen
 * for a search is remembered, so a later call can go on to the next match from wherever the cursor
 * then stands.
 */
#include "presentation/MarksCommands.h"

#include "catalogue/Catalogue.h"
#include "catalogue/Separators.h"
#include "grid/GridInput.h"
#include "grid/GridRec.h"
#include "grid/JumpHistory.h"
#include "grid/RowStore.h"
#include "pageops/PageList.h"
#include "platform/Desktop.h"

#include <utility>

namespace presentation {

MarksCommands::MarksCommands(const pageops::PageList& rows, grid::GridRec& g, platform::Surface& surface,
                             QScrollBar* bar, grid::JumpHistory& history, catalogue::Catalogue& catalogue)
    : m_rows(rows), m_g(g), m_surface(surface), m_bar(bar), m_history(history), m_catalogue(catalogue) {}

int MarksCommands::codeOfItem(int item) {
    // Relies on the five user marks having consecutive codes: item 3 is the first code plus 3.
    if (item >= 0 && item <= 4)
        return catalogue::sep::StateMarkFirst.unicode() + item;
    if (item == 6)
        return catalogue::sep::StatePage.unicode();
    if (item == 7)
        return catalogue::sep::StateSaved.unicode();
    return 0;
}

void MarksCommands::giveMark(int item) {
    const int code = codeOfItem(item);
    const int rowCount = m_rows.rowCount();
    if (code == 0 || rowCount <= 0)
        return;
    QList<int> selected = m_rows.selectedRows();
    const int cursor = m_rows.cursorRow();
    if (selected.isEmpty() && cursor >= 0 && cursor < rowCount) {
        grid::GridSelectRow(m_g, m_surface, cursor, true);
        selected = {cursor};
    }
    const QChar mark(code);
    for (const int r : std::as_const(selected)) {
        if (m_rows.markOf(r) == catalogue::sep::StateGroup.unicode()) {
            platform::beep();
            continue;
        }
        // A row with no catalogue row behind it (negative result) gets only the drawn mark.
        const int e = m_rows.catalogueRowOf(r);
        if (e >= 0) {
            if (e >= m_catalogue.states.size())
                m_catalogue.states.resize(e + 1, QChar(0));
            m_catalogue.states[e] = mark;
        }
        if (r >= m_g.Marks.size())
            m_g.Marks.resize(r + 1, QChar(0));
        m_g.Marks[r] = mark;
        // Writing cell 0 back redraws it, and with it the row's new icon.
        grid::GridSetCell(m_g, &m_surface, 0, r, m_rows.cell(0, r));
        m_catalogue.changed = true;
    }
}

void MarksCommands::selectMarked(int item) {
    // Items 6 and 7 have codes but cannot be selected by; they become 0 here, so the loop is
    // skipped and the call ends in the beep and report.
    const int code = (item >= 0 && item <= 4) ? codeOfItem(item) : 0;
    bool any = false;
    for (int r = 0; code != 0 && r < m_rows.rowCount(); ++r) {
        if (m_rows.markOf(r) != code)
            continue;
        grid::GridSelectRow(m_g, m_surface, r, true);
        any = true;
    }
    if (!any) {
        platform::beep();
        reportNoneMarked();
    }
}

void MarksCommands::reportNoneMarked() const {
    if (m_report)
        m_report(QStringLiteral("このﾏｰｸの付いたﾍﾟｰｼﾞはありません"));
}

void MarksCommands::goToMarked(int item) {
    if (item < 0 || item > 4)
        return;
    // An item outside 0 to 4 has already returned, leaving the earlier choice in force.
    m_markToFind = codeOfItem(item);
    nextMarkedRow(true);
}

bool MarksCommands::nextMarkedRow(bool plain) {
    const auto matches = [this](int r) { return m_markToFind == 0 || m_rows.markOf(r) == m_markToFind; };
    const int rowCount = m_rows.rowCount();
    const int cursor = m_rows.cursorRow();
    int found = -1;
    for (int r = cursor + 1; r < rowCount && found < 0; ++r)
        if (matches(r))
            found = r;
    // The second pass starts at row 0 and may reach the cursor row itself. With 10 rows, the
    // cursor on 7 and marks on 2 and 7, it finds 2; with only 7 marked it finds 7, which beeps
    // without the report.
    for (int r = 0; r < rowCount && found < 0; ++r)
        if (matches(r))
            found = r;
    if (found < 0 || found == cursor) {
        platform::beep();
        if (found < 0)
            reportNoneMarked();
        return false;
    }
    if (plain) {
        // Pushed before the jump, while TopRow still holds the old scroll position.
        m_history.push(cursor, m_g.TopRow);
        grid::GridClearSelection(m_g, m_surface);
    }
    grid::GridGoRow(m_g, m_surface, m_bar, found);
    return true;
}

} // namespace presentation
