/*
 * Searches the page list for a word and moves the cursor to the row that holds it. find and
 * findInColumn get the word through the callback and hand over to findNext; that and findPrevious
 * are findStep with a step of 1 or -1. The caller's search text and m_lastFound carry over between
 * calls, which lets a repeated search go on from the last match.
 */
#include "presentation/FindCommands.h"

#include "grid/GridInput.h"
#include "grid/GridRec.h"
#include "grid/JumpHistory.h"
#include "grid/RowStore.h"
#include "pageops/PageList.h"
#include "platform/Desktop.h"

#include <algorithm>

namespace presentation {

FindCommands::FindCommands(const pageops::PageList& rows, grid::GridRec& g, platform::Surface& surface, QScrollBar* bar,
                           grid::JumpHistory& history, QString& findString, AskFunction ask)
    : m_rows(rows), m_g(g), m_surface(surface), m_bar(bar), m_history(history), m_findString(findString),
      m_ask(std::move(ask)) {}

QString FindCommands::columnName(int column) {
    switch (column) {
    case 1:
        return QStringLiteral("アドレス");
    case 2:
        return QStringLiteral("ファイル名");
    default:
        return QStringLiteral("タイトル");
    }
}

void FindCommands::find() {
    if (m_focusList)
        m_focusList();
    platform::processPendingEvents();
    const QString answer = m_ask ? m_ask(QStringLiteral("探したい名前（単語）を入力して下さい"),
                                         columnName(m_rows.cursorColumn()) + QStringLiteral(" の検索"), m_findString)
                                 : QString();
    platform::processPendingEvents();
    if (answer.isEmpty())
        return;
    // The comparison minds case though the search does not: going from "abc" to "ABC" starts again
    // at the cursor row.
    if (answer != m_findString)
        m_lastFound = -1;
    m_findString = answer;
    findNext();
}

void FindCommands::findInColumn(int column) {
    platform::processPendingEvents();
    m_g.CurCol = std::clamp(column, 0, std::max(m_g.ColCount - 1, 0));
    grid::GridDrawCursor(m_g, m_surface);
    find();
}

bool FindCommands::findNext() {
    return findStep(1);
}

bool FindCommands::findPrevious() {
    return findStep(-1);
}

bool FindCommands::findStep(int step) {
    const int rowCount = m_rows.rowCount();
    if (m_findString.isEmpty() || rowCount <= 0) {
        platform::beep();
        return false;
    }
    const int cursor = m_rows.cursorRow();
    const int column = m_rows.cursorColumn();
    int row = cursor;
    // With 5 rows and the last match on row 4, a forward start becomes 5, which the limit below
    // allows, so the loop is not entered and nothing is found. Backwards from row 0 gives -1 and
    // ends the same way.
    if (row == m_lastFound)
        row += step;
    // A cursor left beyond the rows (after rows were removed) searches from the last row.
    row = std::min(row, rowCount - (step > 0 ? 0 : 1));
    const QString word = m_findString.toLower();
    for (; row >= 0 && row < rowCount; row += step) {
        if (!m_rows.cell(column, row).toLower().contains(word))
            continue;
        // Pushed before the jump, while TopRow still belongs to the old position.
        m_history.push(cursor, m_g.TopRow);
        grid::GridClearSelection(m_g, m_surface);
        grid::GridGoRow(m_g, m_surface, m_bar, row);
        m_lastFound = row;
        return true;
    }
    platform::beep();
    if (m_report)
        m_report(QStringLiteral("「") + m_findString + QStringLiteral("」は、") + columnName(column) +
                 QStringLiteral("に見つかりません"));
    return false;
}

} // namespace presentation
