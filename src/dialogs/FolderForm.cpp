/*
 * Lets the user pick a folder from a list of mapped drives, a lazily read tree or a typed path.
 * Drive changes, double clicks, Enter and prepare() all end in openFolder(), which keeps the drive
 * list, tree, path box and remembered folders in step; highlighting an entry only changes the path
 * box. Tree items carry their full path and a loaded flag, so a folder is read from disk on first
 * need. The folder memory is static and shared by all pickers. A new form has no drive selected
 * and an empty tree until prepare() or openFolder() runs.
 */
#include "dialogs/FolderForm.h"

#include "dialogs/TextFit.h"
#include "dialogs/Twips.h"
#include "platform/Desktop.h"
#include "platform/DriveMap.h"
#include "platform/FileSystem.h"
#include "util/Collation.h"
#include "util/Files.h"
#include "util/Paths.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>

namespace dialogs {

namespace {

constexpr int PathRole = Qt::UserRole;
// Set once an item's subfolders have been read, so that loadChildren() does not list them twice.
constexpr int LoadedRole = Qt::UserRole + 1;

// The designed client width, in twips; the height follows the tree of ten rows.
constexpr int FormWidth = 3810;

// The current folder of each drive and the folder last opened, kept for the program's life.
QHash<QChar, QString>& driveFolders() {
    static QHash<QChar, QString> folders;
    return folders;
}
QString& lastOpenedFolder() {
    static QString folder;
    return folder;
}

QString driveRoot(QChar letter) {
    return QString(letter.toUpper()) + QStringLiteral(":\\");
}

bool driveUsable(QChar letter) {
    return util::FolderExists(driveRoot(letter));
}

// Only the first two characters are checked: "C:", "C:\a" and "C:a" pass, a host path such as
// "/home" does not. componentsOf() relies on this when it drops two characters, so "C:a" is taken
// from the root, like "C:\a".
bool isDriveLetter(const QString& path) {
    return path.size() >= 2 && path.at(1) == u':' && path.at(0).isLetter() && path.at(0).unicode() < 128;
}

// The path components after the drive root: "Z:\home\u" gives "home", "u".
QStringList componentsOf(const QString& path) {
    return path.mid(2).split(u'\\', Qt::SkipEmptyParts);
}

} // namespace

FolderForm::FolderForm(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("FolderForm"));
    setWindowTitle(QStringLiteral("キャッシュ・フォルダーの選択"));
    auto* driveLabel = new QLabel(QStringLiteral("ﾄﾞﾗｲﾌﾞ (&D)"), this);
    driveLabel->setGeometry(twipsRect(120, 90, 1500, 240));
    m_drives = new QComboBox(this);
    m_drives->setObjectName(QStringLiteral("DRVBOX"));
    m_drives->setGeometry(twipsRect(120, 330, 2460, 315));
    driveLabel->setBuddy(m_drives);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("OKBTN"));
    m_ok->setGeometry(twipsRect(2700, 315, 975, 345));
    // Without auto-default QDialog does not turn Enter into a click on OK; Enter opens folders
    // instead, through eventFilter().
    m_ok->setAutoDefault(false);

    m_folderLabel = new QLabel(QStringLiteral("ﾌｫﾙﾀﾞｰ (&F)"), this);
    m_folderLabel->setGeometry(twipsRect(120, 720, 1500, 240));
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("DIRBOX"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setIndentation(twipsToPixelsX(180));
    // The column grows with its widest entry and does not stretch, so deep or long names scroll
    // sideways instead of being cut off.
    m_tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_tree->header()->setStretchLastSection(false);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_folderLabel->setBuddy(m_tree);

    // The folder that OK returns; a path typed here (a drive path, or a host path from "/")
    // opens with Enter.
    m_display = new QLineEdit(this);
    m_display->setObjectName(QStringLiteral("DIRDSP"));
    QPalette white = m_display->palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Text, Qt::black);
    m_display->setPalette(white);
    m_display->installEventFilter(this);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("NOTE"));
    m_note->setWordWrap(true);
    m_note->hide();

    // Needs the drive list, OK button, tree, path box and note, so it comes after all of them are
    // created.
    layoutControls(twipsToPixelsX(FormWidth));
    fillDrives();

    connect(m_drives, &QComboBox::currentIndexChanged, this, &FolderForm::driveChanged);
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { showEntry(current); });
    // Clicking the entry that is already current emits no currentItemChanged; this connection
    // still puts its path back after something else was typed into the box.
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) { showEntry(item); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
        if (item)
            openFolder(item->data(0, PathRole).toString());
    });
    // Subfolders are read when the user opens a branch, not when the branch is created.
    connect(m_tree, &QTreeWidget::itemExpanded, this, &FolderForm::loadChildren);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        m_mark = QStringLiteral("OK");
        QDialog::accept();
    });

    m_drives->installEventFilter(this);
    m_driveView = m_drives->view();
    // The view receives the keys while the list is dropped down, so filtering the combo box alone
    // would miss Esc there.
    m_driveView->installEventFilter(this);
    m_tree->installEventFilter(this);
}

void FolderForm::fillDrives() {
    // The first item added to an empty combo box becomes current by itself. The blocker keeps that
    // from counting as a drive choice, and the index is set back to none at the end.
    const QSignalBlocker blocker(m_drives);
    m_drives->clear();
    for (const QChar letter : platform::mappedDrives()) {
        const QString host = platform::driveHostFolder(letter);
        const QString shown = QString(letter.toLower()) + QStringLiteral(": [") +
                              (host.isEmpty() ? QStringLiteral("/") : host) + QStringLiteral("]");
        // The upper-case letter stored here is what driveIndex() searches for and driveChanged()
        // reads back; the shown text is for the user only.
        m_drives->addItem(shown, QVariant(QString(letter.toUpper())));
    }
    m_drives->setCurrentIndex(-1);
}

int FolderForm::driveIndex(QChar letter) const {
    return m_drives->findData(QVariant(QString(letter.toUpper())));
}

// currentIndexChanged is still emitted, but driveChanged() returns at once while the flag is set.
// Otherwise openFolder() would re-enter itself and first open the drive's remembered folder.
void FolderForm::selectDriveQuietly(int index) {
    m_quietDrive = true;
    m_drives->setCurrentIndex(index);
    m_quietDrive = false;
}

QString FolderForm::driveCurrentFolder(QChar letter) {
    const QString folder = driveFolders().value(letter.toUpper());
    return folder.isEmpty() ? driveRoot(letter) : folder;
}

void FolderForm::prepare(const QString& caption, const QString& startFolder) {
    setWindowTitle(caption);
    // A form used again must not keep the "OK" of its previous run.
    m_mark.clear();
    QString start = startFolder.trimmed();
    if (!isDriveLetter(start) || driveIndex(start.at(0)) < 0 || !driveUsable(start.at(0)))
        start = lastOpenedFolder();
    // openFolder() accepts a missing folder on a usable drive by opening an ancestor, so the
    // search below runs only when neither the given nor the remembered folder has a usable drive.
    if (isDriveLetter(start) && driveIndex(start.at(0)) >= 0 && driveUsable(start.at(0)) && openFolder(start))
        return;
    // Nothing usable remembered: the first drive that can be used, C: before the others.
    QString letters = platform::mappedDrives();
    // Moves C to the front and keeps the order of the rest: "ACZ" becomes "CAZ".
    if (letters.contains(u'C'))
        letters = QStringLiteral("C") + letters.remove(u'C');
    for (const QChar letter : letters) {
        if (driveUsable(letter) && openFolder(driveCurrentFolder(letter)))
            return;
    }
}

bool FolderForm::openFolder(const QString& folder) {
    if (!isDriveLetter(folder))
        return false;
    const QChar letter = folder.at(0).toUpper();
    const int index = driveIndex(letter);
    if (index < 0 || !driveUsable(letter))
        return false;
    if (m_drives->currentIndex() != index)
        selectDriveQuietly(index);
    m_lastDrive = index;

    // On the same drive the tree is kept with the branches already read; another drive starts a
    // new one. A folder created after its parent was read is therefore not listed until the tree
    // is reset, though childNamed() still finds it by name.
    QTreeWidgetItem* item =
        m_treeDrive == letter && m_tree->topLevelItemCount() > 0 ? m_tree->topLevelItem(0) : resetTree(letter);
    // Walks down one component at a time. For "C:\data\old\x" with no "old", the walk stops at
    // "C:\data", which is opened, and the result is still true.
    for (const QString& name : componentsOf(folder)) {
        loadChildren(item);
        QTreeWidgetItem* child = childNamed(item, name);
        if (!child)
            break; // the nearest existing ancestor stays open
        item->setExpanded(true);
        item = child;
    }
    loadChildren(item);
    item->setExpanded(true);
    // Taken from the item, not from the argument, so the remembered path has the spelling found on
    // disk and names the folder really opened.
    m_folder = item->data(0, PathRole).toString();
    driveFolders().insert(letter, m_folder);
    lastOpenedFolder() = m_folder;
    m_tree->setCurrentItem(item);
    m_tree->scrollToItem(item);
    // Needed even though setCurrentItem() can lead to showPath(): when the item was current
    // already, no signal comes.
    showPath(m_folder);
    return true;
}

// Deletes every item of the old tree, so item pointers obtained before this call must not be used
// afterwards.
QTreeWidgetItem* FolderForm::resetTree(QChar letter) {
    m_tree->clear();
    m_treeDrive = letter;
    auto* root = new QTreeWidgetItem(m_tree, QStringList(driveRoot(letter)));
    root->setData(0, PathRole, driveRoot(letter));
    root->setIcon(0, style()->standardIcon(QStyle::SP_DriveHDIcon));
    // The subfolders are not known yet, so the expander is shown regardless; loadChildren()
    // removes it if there turn out to be none.
    root->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return root;
}

void FolderForm::loadChildren(QTreeWidgetItem* item) {
    if (!item || item->data(0, LoadedRole).toBool())
        return;
    // Set before reading, and also kept for a folder without subfolders, so later calls return at
    // once.
    item->setData(0, LoadedRole, true);
    const QString folder = item->data(0, PathRole).toString();
    QStringList names;
    for (const platform::FindEntry& e : platform::findFiles(util::JoinPath(folder, QStringLiteral("*")))) {
        if (e.isFolder() && !(e.attributes & platform::AttrHidden))
            names.append(e.name);
    }
    // Names that compare equal keep the order in which they were found.
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return util::compareListBox(a, b) < 0; });
    const QIcon icon = style()->standardIcon(QStyle::SP_DirIcon);
    for (const QString& name : names) {
        auto* child = new QTreeWidgetItem(item, QStringList(name));
        child->setData(0, PathRole, util::JoinPath(folder, name));
        child->setIcon(0, icon);
        child->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

// The parent must have been loaded first, as both callers do. Otherwise an item added here would
// be listed a second time by a later loadChildren().
QTreeWidgetItem* FolderForm::childNamed(QTreeWidgetItem* parent, const QString& name) {
    QTreeWidgetItem* caseless = nullptr;
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem* child = parent->child(i);
        const QString text = child->text(0);
        // An exact match wins over one that differs in case, since a host folder may hold both
        // "Data" and "data". Asking for "DATA" then gives whichever is listed first.
        if (text == name)
            return child;
        if (!caseless && text.compare(name, Qt::CaseInsensitive) == 0)
            caseless = child;
    }
    if (caseless)
        return caseless;
    // A hidden folder is not listed, but a path through it still opens.
    const QString parentPath = parent->data(0, PathRole).toString();
    const auto entry = platform::findEntry(util::JoinPath(parentPath, name));
    if (!entry || !entry->isFolder())
        return nullptr;
    // Appended after the sorted entries; it stays in the tree, so the next lookup finds it by its
    // text.
    auto* child = new QTreeWidgetItem(parent, QStringList(entry->name));
    child->setData(0, PathRole, util::JoinPath(parentPath, entry->name));
    child->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    child->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return child;
}

// Neither expands nor selects anything, and unlike openFolder() gives null instead of falling back
// to an ancestor.
QTreeWidgetItem* FolderForm::itemForFolder(const QString& folder) {
    if (!isDriveLetter(folder) || folder.at(0).toUpper() != m_treeDrive || m_tree->topLevelItemCount() == 0)
        return nullptr;
    QTreeWidgetItem* item = m_tree->topLevelItem(0);
    for (const QString& name : componentsOf(folder)) {
        loadChildren(item);
        item = childNamed(item, name);
        if (!item)
            return nullptr;
    }
    return item;
}

// This is the text of the box, which may be a highlighted or typed path and so differ from
// currentFolder().
QString FolderForm::folderText() const {
    return m_display->text();
}

void FolderForm::showEntry(QTreeWidgetItem* item) {
    // The current item becomes null when the tree is cleared; the path box then keeps its text.
    if (!item)
        return;
    showPath(item->data(0, PathRole).toString());
}

void FolderForm::showPath(const QString& path) {
    m_display->setText(path);
    m_display->setToolTip(path);
    // A path too long for the box shows its beginning, not its end.
    m_display->setCursorPosition(0);
    // The picker widens, within the screen, until the whole path shows.
    const int needed = m_display->fontMetrics().horizontalAdvance(path) + 16;
    if (needed > m_display->width()) {
        const int limit = availableScreen(parentWidget() ? parentWidget() : this).width() - 32;
        // Adds just the missing width. With a form of 254 pixels, a box of 238 and a need of 316,
        // the form becomes 332, which widens the box by 78 to 316. A shorter path later leaves the
        // width alone.
        layoutControls(std::min(limit, width() + needed - m_display->width()));
    }
}

// Positions are worked out from the designed figures on each call, so repeated calls do not add
// up. A width below the designed one counts as the designed one.
void FolderForm::layoutControls(int width) {
    // The designed places, widened by dx; the tree shows at least ten rows.
    const int dx = std::max(0, width - twipsToPixelsX(FormWidth));
    m_drives->setGeometry(twipsRect(120, 330, 2460, 315).adjusted(0, 0, dx, 0));
    m_ok->setGeometry(twipsRect(2700, 315, 975, 345).translated(dx, 0));
    const QRect designedTree = twipsRect(120, 960, 3570, 1230);
    const int row =
        std::max(m_tree->fontMetrics().height(), m_tree->iconSize().isValid() ? m_tree->iconSize().height() : 16) + 4;
    // With a font height of 15, no icon size set and a frame of 1, a row is 16 + 4 = 20 and the
    // tree needs 10 * 20 + 2 = 202 pixels; the designed height is used only if it is larger.
    const int treeHeight = std::max(designedTree.height(), 10 * row + 2 * m_tree->frameWidth());
    m_tree->setGeometry(designedTree.x(), designedTree.y(), designedTree.width() + dx, treeHeight);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1.
    const int displayTop = m_tree->geometry().bottom() + 1 + twipsToPixelsY(60);
    const int displayHeight = std::max(twipsToPixelsY(285), m_display->sizeHint().height());
    m_display->setGeometry(designedTree.x(), displayTop, designedTree.width() + dx, displayHeight);
    int bottom = displayTop + displayHeight;
    if (m_note && !m_note->text().isEmpty()) {
        const int noteWidth = designedTree.width() + dx;
        const int noteTop = bottom + twipsToPixelsY(90);
        m_note->setGeometry(designedTree.x(), noteTop, noteWidth, m_note->heightForWidth(noteWidth));
        bottom = m_note->geometry().bottom() + 1;
    }
    setFixedSize(twipsToPixelsX(FormWidth) + dx, bottom + twipsToPixelsY(105));
}

void FolderForm::setNote(const QString& note) {
    m_note->setText(note);
    m_note->setVisible(!note.isEmpty());
    // The note's text must be set by now, because the layout reserves room according to it.
    // Passing the present width keeps any widening done for a long path.
    layoutControls(width());
}

void FolderForm::openTypedPath() {
    QString typed = m_display->text().trimmed();
    if (typed.startsWith(u'/'))
        typed = platform::windowsPath(typed);
    typed = util::StripTrailing(typed, u'\\');
    // A drive root loses its backslash above and gets it back here: "C:\" becomes "C:" and then
    // "C:\" again. A typed "C:" becomes the root as well.
    if (typed.size() == 2)
        typed += u'\\';
    // The existence test comes first because openFolder() alone would settle for an ancestor.
    // After a beep the typed text stays in the box for correction.
    if (!util::FolderExists(typed) || !openFolder(typed))
        platform::beep();
}

void FolderForm::driveChanged(int index) {
    if (m_quietDrive || index < 0)
        return;
    const QChar letter = m_drives->itemData(index).toString().at(0);
    // After a change of drive, the next arrow key drops the list down again.
    m_droppedByArrows = false;
    if (!driveUsable(letter) || !openFolder(driveCurrentFolder(letter))) {
        // The drive cannot be used: say why, and go back to the drive chosen last.
        const QString host = platform::driveHostFolder(letter);
        platform::messageBox(this, QStringLiteral("デバイスの準備ができていません。") + QStringLiteral("\n") + host,
                             platform::Buttons::Ok, platform::Icon::Critical);
        // The tree and path box were not touched, so only the list has to go back. It must be
        // quiet, or the old drive would be opened anew; -1 leaves no drive selected.
        selectDriveQuietly(m_lastDrive);
        return;
    }
    m_lastDrive = index;
}

bool FolderForm::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == m_drives && type == QEvent::FocusIn) {
        // Focus that comes back because the popup closed does not count as a new visit, so the
        // flag survives and the following arrow changes the drive directly.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            m_droppedByArrows = false;
    } else if (watched == m_drives && type == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Alt and Ctrl combinations are left to the combo box.
        const bool plain = !(key->modifiers() & (Qt::AltModifier | Qt::ControlModifier));
        if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && plain && !m_droppedByArrows) {
            m_droppedByArrows = true;
            m_drives->showPopup();
            // Consumed, so that the key that drops the list does not also move to another drive.
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            return true; // the highlighted drive is applied already
    } else if (watched == m_driveView && type == QEvent::KeyPress) {
        // Esc in the dropped list is the picker's Esc: the popup would otherwise swallow it.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            m_drives->hidePopup();
            if (m_droppedByArrows) {
                m_droppedByArrows = false;
                m_drives->setFocus(Qt::OtherFocusReason);
            } else {
                reject();
            }
            return true;
        }
    } else if (watched == m_display && type == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            openTypedPath();
            return true;
        }
    } else if (watched == m_tree && type == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (QTreeWidgetItem* item = m_tree->currentItem())
                openFolder(item->data(0, PathRole).toString());
            // Consumed even without a current item, so that Enter never goes on to the tree or the
            // dialog.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FolderForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // The flag may outlast the dropped list. Esc then only clears it and returns to the drive
        // list, and a second Esc closes the picker.
        if (m_droppedByArrows) {
            m_droppedByArrows = false;
            m_drives->setFocus(Qt::OtherFocusReason);
        } else {
            reject();
        }
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// QDialog sends the close box through here too, so every way of cancelling clears the mark.
void FolderForm::reject() {
    m_mark.clear();
    QDialog::reject();
}

} // namespace dialogs
