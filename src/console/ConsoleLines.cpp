/*
 * Sends console output to the console object when there is one and otherwise works on the grid
 * rows directly, so callers need not know which is present. clear() chooses by the ui pointer
 * instead, and redraw() goes to the grid alone. With no target to write to, the calls do nothing
 * and add() returns -1.
 */
#include "console/ConsoleLines.h"

#include "catalogue/AssemblyUi.h"
#include "grid/GridInput.h"
#include "grid/GridView.h"
#include "grid/RowStore.h"
#include "pageops/PageOpsUi.h"

namespace console {

int ConsoleLines::add(const QString& text, int colour, bool scroll) {
    if (m_console)
        return m_console->addConsoleLine(text, colour, scroll);
    if (!m_grid)
        return -1;
    grid::GridRec& g = m_grid->rec();
    grid::GridAddRow(g, text, quint8(colour));
    if (scroll)
        grid::GridGoRowRefresh(g, m_grid->surface(), m_grid->scrollBar(), g.RowCount - 1);
    // Rows count from 0, so the appended one is RowCount - 1, the number set() takes.
    return g.RowCount - 1;
}

void ConsoleLines::set(int index, const QString& text) {
    if (m_console) {
        m_console->setConsoleLine(index, text);
        return;
    }
    if (!m_grid || index < 0 || index >= m_grid->rec().RowCount)
        return;
    grid::GridSetCell(m_grid->rec(), &m_grid->surface(), 0, index, text);
    m_grid->refresh();
}

void ConsoleLines::showFromTop() {
    if (m_console) {
        m_console->showConsoleFromTop();
        return;
    }
    if (m_grid) {
        grid::GridShowFrom(m_grid->rec(), m_grid->surface(), m_grid->scrollBar(), 0);
        m_grid->refresh();
    }
}

void ConsoleLines::clear() {
    if (m_ui) {
        m_ui->clearStatus();
        return;
    }
    if (m_grid) {
        grid::GridClear(m_grid->rec(), &m_grid->surface(), m_grid->scrollBar());
        m_grid->refresh();
    }
}

void ConsoleLines::redraw() {
    if (m_grid)
        m_grid->refresh();
}

} // namespace console
