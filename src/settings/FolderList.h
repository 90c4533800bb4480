#pragma once

// The operations the folder registry needs from a sorted drop-down list of folders: the view
// folders (CACLST) and the destinations (DIRLST). Each entry carries a folder path and an integer
// (the folder number of a destination). The list keeps its entries in the order of a sorted list
// box (util::compareListBox); the window implements this over its combo boxes, the tests over a
// plain list.

#include <QString>

namespace settings {

class FolderList {
public:
    virtual ~FolderList() = default;

    virtual int entryCount() const = 0;
    virtual QString entryText(int index) const = 0;
    virtual qint32 entryNumber(int index) const = 0;
    virtual void setEntryNumber(int index, qint32 number) = 0;
    // Inserts the entry where the sorted order puts it (after entries that compare equal) and
    // returns its index. The selected entry stays selected.
    virtual int addEntry(const QString& text, qint32 number = 0) = 0;
    // Removes one entry; removing the selected entry leaves nothing selected.
    virtual void removeEntry(int index) = 0;
    virtual void clearEntries() = 0;
    virtual int selectedIndex() const = 0;
    // Selects an entry (-1 for none). This never runs the handler of a choice made by the user;
    // the registry tells its host itself when a selection of its own must load a folder.
    virtual void selectEntry(int index) = 0;

    // The first entry equal to `text` in lower case, or -1.
    int findEntry(const QString& text) const;
    // The selected entry's text, empty when nothing is selected.
    QString selectedText() const;
    // Where `text` goes in a list sorted like a list box: after the last entry that does not
    // sort after it.
    int sortedPosition(const QString& text) const;
};

} // namespace settings
