#include "dialogs/FolderComboBox.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace dialogs {

namespace {
constexpr int NumberRole = Qt::UserRole;
}

FolderComboBox::FolderComboBox(Role role, QWidget* parent) : QComboBox(parent), m_role(role) {
    setEditable(false);
    setInsertPolicy(QComboBox::NoInsert);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    if (role == Role::ViewFolders) {
        setObjectName(QStringLiteral("CACLST"));
        setToolTip(QStringLiteral("ﾘｽﾄを表示するﾌｫﾙﾀﾞｰを選択"));
    } else {
        setObjectName(QStringLiteral("DIRLST"));
    }
    connect(this, &QComboBox::activated, this, &FolderComboBox::chosen);
}

void FolderComboBox::openList() {
    setFocus(Qt::ShortcutFocusReason);
    showPopup();
}

qint32 FolderComboBox::entryNumber(int index) const {
    return itemData(index, NumberRole).toInt();
}

void FolderComboBox::setEntryNumber(int index, qint32 number) {
    setItemData(index, number, NumberRole);
}

int FolderComboBox::addEntry(const QString& text, qint32 number) {
    const int at = sortedPosition(text);
    insertItem(at, text, QVariant(number));
    return at;
}

void FolderComboBox::removeEntry(int index) {
    if (index < 0 || index >= count())
        return;
    const bool wasSelected = index == currentIndex();
    removeItem(index);
    // As in a drop-down list of the original, removing the selected entry leaves none selected
    // (Qt would move the selection to a neighbour).
    if (wasSelected)
        setCurrentIndex(-1);
}

void FolderComboBox::selectEntry(int index) {
    setCurrentIndex(index >= 0 && index < count() ? index : -1);
}

void FolderComboBox::showPopup() {
    // The drop-down takes the keyboard, so the release of the key that opened it never arrives
    // here: the choice made in it must load.
    m_keyDown = false;
    QComboBox::showPopup();
}

void FolderComboBox::keyPressEvent(QKeyEvent* event) {
    if (m_role == Role::ViewFolders)
        m_keyDown = true;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        emit leaveRequested();
        return;
    default:
        QComboBox::keyPressEvent(event);
    }
}

void FolderComboBox::keyReleaseEvent(QKeyEvent* event) {
    if (!event->isAutoRepeat())
        m_keyDown = false;
    QComboBox::keyReleaseEvent(event);
}

void FolderComboBox::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason)
        return;
    // A key released elsewhere must not keep loading suppressed.
    m_keyDown = false;
    emit focusLost();
}

} // namespace dialogs
