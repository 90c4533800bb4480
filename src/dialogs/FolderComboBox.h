#pragma once

// The sorted drop-down lists of folders in the main window: CACLST (view folders) and DIRLST
// (destinations). Entries are kept in the order of a sorted list box (util::compareListBox) and
// carry an integer (the folder number of a destination). The registry reaches them through
// settings::FolderList.
//
// Keys: Enter and Escape ask for the page grid to take the focus (leaveRequested). On the view
// folder list every key press also suppresses loading the selected folder until the key is
// released (isLoadSuppressed), so moving through the list with the keyboard loads nothing; the
// view-folder change checks the flag.

#include "settings/FolderList.h"

#include <QComboBox>

namespace dialogs {

class FolderComboBox : public QComboBox, public settings::FolderList {
    Q_OBJECT
public:
    enum class Role { ViewFolders, Destinations };

    explicit FolderComboBox(Role role, QWidget* parent = nullptr);

    Role role() const { return m_role; }
    // True while a key is held down in the view folder list.
    bool isLoadSuppressed() const { return m_keyDown; }
    // MENUFSELC / MENUFSELS: focus the list and drop it down.
    void openList();

    // settings::FolderList
    int entryCount() const override { return count(); }
    QString entryText(int index) const override { return itemText(index); }
    qint32 entryNumber(int index) const override;
    void setEntryNumber(int index, qint32 number) override;
    int addEntry(const QString& text, qint32 number = 0) override;
    void removeEntry(int index) override;
    void clearEntries() override { clear(); }
    int selectedIndex() const override { return currentIndex(); }
    void selectEntry(int index) override;

    void showPopup() override;

signals:
    // The user chose an entry (mouse, wheel or keys): the Click of the original list. Entries the
    // program selects do not emit it.
    void chosen(int index);
    // Enter or Escape: the page grid should take the focus.
    void leaveRequested();
    // The focus went to another control (not to the list's own drop-down).
    void focusLost();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    Role m_role;
    bool m_keyDown = false;
};

} // namespace dialogs
