#include "presentation/MarksCommands.h"

#include "catalogue/Catalogue.h"
#include "catalogue/Separators.h"
#include "grid/GridInput.h"
#include "grid/GridRec.h"
#include "grid/JumpHistory.h"
#include "grid/RowStore.h"
#include "platform/Desktop.h"

namespace presentation {

MarksCommands::MarksCommands(grid::GridRec& g, platform::Surface& surface, QScrollBar* bar, grid::JumpHistory& history,
                             catalogue::Catalogue& catalogue)
    : m_g(g), m_surface(surface), m_bar(bar), m_history(history), m_catalogue(catalogue) {}

int MarksCommands::codeOfItem(int item) {
    if (item >= 0 && item <= 4)
        return catalogue::sep::StateMarkFirst.unicode() + item;
    if (item == 6)
        return catalogue::sep::StatePage.unicode();
    if (item == 7)
        return catalogue::sep::StateSaved.unicode();
    return 0;
}

int MarksCommands::catalogueRowOf(int row) const {
    return m_catalogue.catalogueRowOf(row);
}

void MarksCommands::giveMark(int item) {
    const int code = codeOfItem(item);
    if (code == 0 || m_g.RowCount <= 0)
        return;
    if (m_g.SelCount <= 0 && m_g.CurRow >= 0 && m_g.CurRow < m_g.RowCount)
        grid::GridSelectRow(m_g, m_surface, m_g.CurRow, true);
    const QChar mark(code);
    for (int r = 0; r < m_g.RowCount; ++r) {
        if (!m_g.isSelected(r))
            continue;
        if (m_g.markOf(r) == catalogue::sep::StateGroup.unicode()) {
            platform::beep();
            continue;
        }
        const int e = catalogueRowOf(r);
        if (e >= 0) {
            if (e >= m_catalogue.states.size())
                m_catalogue.states.resize(e + 1, QChar(0));
            m_catalogue.states[e] = mark;
        }
        if (r >= m_g.Marks.size())
            m_g.Marks.resize(r + 1, QChar(0));
        m_g.Marks[r] = mark;
        // Writing cell 0 back redraws it, and with it the row's new icon.
        grid::GridSetCell(m_g, &m_surface, 0, r, grid::GridCell(m_g, 0, r));
        m_catalogue.changed = true;
    }
}

void MarksCommands::selectMarked(int item) {
    const int code = (item >= 0 && item <= 4) ? codeOfItem(item) : 0;
    bool any = false;
    for (int r = 0; code != 0 && r < m_g.RowCount; ++r) {
        if (m_g.markOf(r) != code)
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
    m_markToFind = codeOfItem(item);
    nextMarkedRow(true);
}

bool MarksCommands::nextMarkedRow(bool plain) {
    const auto matches = [this](int r) { return m_markToFind == 0 || m_g.markOf(r) == m_markToFind; };
    int found = -1;
    for (int r = m_g.CurRow + 1; r < m_g.RowCount && found < 0; ++r)
        if (matches(r))
            found = r;
    for (int r = 0; r < m_g.RowCount && found < 0; ++r)
        if (matches(r))
            found = r;
    if (found < 0 || found == m_g.CurRow) {
        platform::beep();
        if (found < 0)
            reportNoneMarked();
        return false;
    }
    if (plain) {
        m_history.push(m_g.CurRow, m_g.TopRow);
        grid::GridClearSelection(m_g, m_surface);
    }
    grid::GridGoRow(m_g, m_surface, m_bar, found);
    return true;
}

} // namespace presentation
