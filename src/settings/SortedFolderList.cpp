#include "settings/SortedFolderList.h"

#include <QStringList>

namespace settings {

int SortedFolderList::addEntry(const QString& text, qint32 number) {
    const int at = sortedPosition(text);
    m_entries.insert(at, Entry{text, number});
    if (m_selected >= at)
        ++m_selected;
    return at;
}

void SortedFolderList::removeEntry(int index) {
    if (index < 0 || index >= entryCount())
        return;
    m_entries.removeAt(index);
    if (m_selected == index)
        m_selected = -1;
    else if (m_selected > index)
        --m_selected;
}

void SortedFolderList::clearEntries() {
    m_entries.clear();
    m_selected = -1;
}

void SortedFolderList::selectEntry(int index) {
    m_selected = index >= 0 && index < entryCount() ? index : -1;
}

QStringList SortedFolderList::texts() const {
    QStringList out;
    for (const Entry& e : m_entries)
        out << e.text;
    return out;
}

} // namespace settings
