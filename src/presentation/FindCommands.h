#pragma once

// Finding rows of the page list by a word: the word is looked for in the cursor column (0 title,
// 1 address, 2 file name) of every row, both sides in lower case, forwards from the cursor to the
// last row or backwards to row 0. A find that starts on the row where the last one stopped starts
// after (or before) it, so repeating it walks through the matches; a changed word starts again at
// the cursor row itself. A found row is jumped to after the old position is pushed on the jump
// history; no match and an empty word sound the beep.
//
// The search text is the caller's (the main window keeps it between runs and the text search of
// HTML files shares it); this object holds a reference to it.
//
// The rows, the cursor and the cells are read through the page list; the grid is only written
// (the cursor column, the selection, the cursor).
//
// Costs: one find reads the cells of the rows it passes (linear in their text).

#include <QString>

#include <functional>

class QScrollBar;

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

// Asks for one line of text (the input dialog); an empty answer stands for a cancel.
using AskFunction = std::function<QString(const QString& prompt, const QString& title, const QString& defaultText)>;

class FindCommands {
public:
    // rows reads g; both must outlive this.
    FindCommands(const pageops::PageList& rows, grid::GridRec& g, platform::Surface& surface, QScrollBar* bar,
                 grid::JumpHistory& history, QString& findString, AskFunction ask);

    // Runs before the dialog is shown (gives the page list the keyboard focus).
    void setFocusList(std::function<void()> focusList) { m_focusList = std::move(focusList); }
    // Takes the status line of a find that found nothing (the beep alone is easily missed).
    void setReport(std::function<void(const QString&)> report) { m_report = std::move(report); }

    // FNDBTN and Ctrl+F: asks for the word in the cursor column, then finds the next row.
    void find();
    // MENUSFND(column): makes column the cursor column, then finds as find() does.
    void findInColumn(int column);
    // F3 / MENUFNXT and Shift+F3 / MENUFBCK. True when a row was found and jumped to.
    bool findNext();
    bool findPrevious();

    // The row where the last find stopped; -1 after the word changed.
    int lastFoundRow() const { return m_lastFound; }
    const QString& findString() const { return m_findString; }

    // "タイトル", "アドレス", "ファイル名" for the columns 0, 1, 2.
    static QString columnName(int column);

private:
    bool findStep(int step);

    const pageops::PageList& m_rows;
    grid::GridRec& m_g;
    platform::Surface& m_surface;
    QScrollBar* m_bar;
    grid::JumpHistory& m_history;
    QString& m_findString;
    AskFunction m_ask;
    std::function<void()> m_focusList;
    std::function<void(const QString&)> m_report;
    int m_lastFound = -1;
};

} // namespace presentation
