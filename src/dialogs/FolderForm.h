#pragma once

// The folder picker (form FolderForm): a drive list (DRVBOX) of the mapped drives, a folder tree
// of the current drive (DIRBOX), the folder that OK returns (DIRDSP) and the OK button (OKBTN).
//
// Opening a folder in the tree (double click, Enter) makes it the drive's current folder; a
// single click or moving the highlight only shows the entry's path in DIRDSP. Each drive keeps
// its current folder for the life of the program, as the process's current folders per drive
// do on Windows; the process's own working directory is left alone.
//
// Keys: Alt+D and Alt+F focus the drive list and the tree. The first Up or Down arrow in the
// drive list (since it got the focus or since the drive last changed) drops the list down instead
// of changing the drive; Esc while it was dropped that way only returns the focus to the drive
// list, any other Esc cancels the picker. OK marks the result "OK"; the close box and Esc leave
// the mark empty.

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace dialogs {

class FolderForm : public QDialog {
    Q_OBJECT
public:
    explicit FolderForm(QWidget* owner = nullptr);

    // Sets the caption, the drive of the start folder's first letter and the tree to the start
    // folder (its nearest existing ancestor). A start folder without a usable drive starts at the
    // folder last opened in any picker.
    void prepare(const QString& caption, const QString& startFolder);
    // A line of text under the folder box that tells what to choose; empty shows none.
    void setNote(const QString& note);

    // Opens `folder` in the tree: the drive list follows its drive, the tree shows the folder's
    // subfolders, and DIRDSP its path. A folder that does not exist opens its nearest existing
    // ancestor. False when the folder's drive cannot be used.
    bool openFolder(const QString& folder);

    QString resultMark() const { return m_mark; }      // "OK" or empty
    QString folderText() const;                        // DIRDSP: what OK returns
    QString currentFolder() const { return m_folder; } // the folder open in the tree

    QComboBox* driveBox() const { return m_drives; }       // DRVBOX
    QTreeWidget* folderBox() const { return m_tree; }      // DIRBOX
    QLineEdit* folderDisplay() const { return m_display; } // DIRDSP; a path may be typed into it
    QPushButton* okButton() const { return m_ok; }         // OKBTN
    // The tree item showing `folder` (compared without regard to case), loading the tree along the
    // way; null when the folder is not on the current drive or does not exist.
    QTreeWidgetItem* itemForFolder(const QString& folder);

    // The current folder of a drive letter: the folder last opened on it, else its root.
    static QString driveCurrentFolder(QChar letter);

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fillDrives();
    void driveChanged(int index);
    void showEntry(QTreeWidgetItem* item);
    void loadChildren(QTreeWidgetItem* item);
    QTreeWidgetItem* resetTree(QChar letter);
    QTreeWidgetItem* childNamed(QTreeWidgetItem* parent, const QString& name);
    int driveIndex(QChar letter) const;
    void selectDriveQuietly(int index);
    void showPath(const QString& path);
    void layoutControls(int width);
    void openTypedPath();

    QComboBox* m_drives = nullptr;
    QObject* m_driveView = nullptr; // the drive list's drop-down view, created with the form
    QTreeWidget* m_tree = nullptr;
    QLineEdit* m_display = nullptr;
    QLabel* m_folderLabel = nullptr;
    QLabel* m_note = nullptr;
    QPushButton* m_ok = nullptr;

    QString m_mark;
    QString m_folder;
    QChar m_treeDrive;
    int m_lastDrive = -1; // the drive last chosen successfully
    bool m_droppedByArrows = false;
    bool m_quietDrive = false; // the drive list is set by the program, not by the user
};

} // namespace dialogs
