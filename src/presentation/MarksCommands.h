#pragma once

#include <functional>

// The five user marks of the page list (flag, arrow, discard, telephone, key: codes 13 to 17),
// the normal (10) and the saved (12) mark: giving them to the selected rows, selecting the rows
// with a mark and going from one marked row to the next. A row's mark is kept twice, in the
// grid's Marks (what is drawn) and in the catalogue's state string at the row's catalogue row
// (what is stored); giving a mark writes both and flags the catalogue as changed. Rows of code
// 11 (group rows and addresses that are not HTML pages) cannot be marked: each one sounds the
// beep and keeps its code.
//
// The rows, their marks, the cursor and the selection are read through the page list (display
// rows and the catalogue rows they show); the grid is only written: the selection, the drawn
// mark, the cursor.
//
// Costs: selecting and going to marked rows scan Marks once (linear in the rows); giving a mark
// rewrites cell 0 of every selected row so that its icon is redrawn.

#include <QChar>

class QScrollBar;

namespace catalogue {
class Catalogue;
}
namespace grid {
struct GridRec;
class JumpHistory;
} // namespace grid
namespace pageops {
class PageList;
}
namespace platform {
class Surface;
}

namespace presentation {

class MarksCommands {
public:
    // rows reads g; both must outlive this.
    MarksCommands(const pageops::PageList& rows, grid::GridRec& g, platform::Surface& surface, QScrollBar* bar,
                  grid::JumpHistory& history, catalogue::Catalogue& catalogue);

    // The mark code of MENUMARK(item): 13 + item for 0..4, 10 for 6, 12 for 7; 0 otherwise
    // (item 5 is the menu's separator).
    static int codeOfItem(int item);

    // Takes the status line of a select or find of marked pages that found none (the beep
    // alone is easily missed).
    void setReport(std::function<void(const QString&)> report) { m_report = std::move(report); }

    // MENUMARK(item): gives the mark to the selected rows (to the cursor row, which becomes
    // selected, when nothing is selected). The selection stays.
    void giveMark(int item);
    // MENUSMRK(item): adds every row with mark 13 + item to the selection; beeps when none has it.
    void selectMarked(int item);
    // MENUFMRK(item): mark 13 + item becomes the mark to find; then nextMarkedRow(true).
    void goToMarked(int item);
    // F4: the next row after the cursor with the mark to find, wrapping to row 0. plain (no
    // Shift, Ctrl or Alt) pushes the old position on the jump history and clears the
    // selection before the jump; otherwise the cursor only moves. Beeps when the only row found
    // is the cursor row or none is found. Before any mark was chosen every row matches, so the
    // cursor moves to the next row. True when the cursor moved.
    bool nextMarkedRow(bool plain);

    // The mark chosen last in MENUFMRK; 0 until then.

private:
    void reportNoneMarked() const;

    const pageops::PageList& m_rows;
    grid::GridRec& m_g;
    platform::Surface& m_surface;
    QScrollBar* m_bar;
    grid::JumpHistory& m_history;
    catalogue::Catalogue& m_catalogue;
    int m_markToFind = 0;
    std::function<void(const QString&)> m_report;
};

} // namespace presentation
