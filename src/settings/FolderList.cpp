#include "settings/FolderList.h"

#include "util/Collation.h"

namespace settings {

int FolderList::findEntry(const QString& text) const {
    const QString lower = text.toLower();
    const int n = entryCount();
    for (int i = 0; i < n; ++i) {
        if (entryText(i).toLower() == lower)
            return i;
    }
    return -1;
}

QString FolderList::selectedText() const {
    const int i = selectedIndex();
    return i >= 0 && i < entryCount() ? entryText(i) : QString();
}

int FolderList::sortedPosition(const QString& text) const {
    // Binary search for the first entry that sorts after `text`; entries are kept sorted, so
    // this costs log n comparisons.
    int low = 0;
    int high = entryCount();
    while (low < high) {
        const int mid = (low + high) / 2;
        if (util::compareListBox(entryText(mid), text) <= 0)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

} // namespace settings
