#pragma once

// What the entry edits change in the page list beyond reading it (PageList): a cell, the cursor
// column, the selection, a new row; and the few things they show the user (messages, the beep,
// the input dialog, the hourglass, the clipboard). The main window's connector implements it
// over the page list grid; the edits themselves stay free of widgets. Rows are display rows.

#include <QChar>
#include <QString>

namespace pageops {

class EditList {
public:
    virtual ~EditList() = default;

    // Moves the cursor to another column of its row, redrawing the list when it moves.
    virtual void setCursorColumn(int column) = 0;
    // Replaces a cell of the row store and redraws it when it is visible.
    virtual void setCell(int column, int row, const QString& text) = 0;
    virtual void selectRow(int row) = 0;
    // True while the list is shown in a sort order other than the URL order.
    virtual bool sortedDisplay() const = 0;
    // Appends a row (cells joined by code 2) at the end of the row store with the looks of level 1
    // and the given mark code.
    virtual void appendRow(const QString& text, QChar mark) = 0;
    // Puts the cursor on a row, scrolling it into view, and redraws the list.
    virtual void goRowRefresh(int row) = 0;

    virtual void focusList() = 0;
    virtual void clearConsole() = 0;
    virtual void beep() = 0;
    virtual void setBusyPointer(bool busy) = 0;
    virtual void processEvents() {}
    // A message box with an OK button.
    virtual void message(const QString& text) = 0;
    // The text input dialog; empty when cancelled.
    virtual QString ask(const QString& prompt, const QString& caption, const QString& defaultText) = 0;
    virtual void setClipboardText(const QString& text) = 0;
};

} // namespace pageops
