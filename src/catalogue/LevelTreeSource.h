#pragma once

// What the level tree takes for its rows besides the sorted addresses: the file each address
// stands for (whether it has one, the title known for it and the name the file name column
// shows), the title known for an address (of a row without a file, and of a group row's
// prefix), a page row's date and the serial a group row gets. The assembly takes them from the
// folder scan and the URL list (ScanLevelTreeSource.h); a cache view of today's browsers from
// the pages it read (BrowserCacheView.cpp). The level rules themselves are the tree's alone, so
// every view folder gets the same tree for the same addresses.

#include "catalogue/SortedList.h"

#include <QList>
#include <QString>

namespace catalogue {

class LevelTreeSource {
public:
    // What a sorted address's row takes from its file.
    struct File {
        bool found = false; // the address has a file: a page row
        bool skip = false;  // the address gets no row at all
        QString title;      // the title known for the file, blanks kept; may be empty
        QString path;       // the file's path; its base name stands in for a title the address cannot give
        QString name;       // what the file name column shows
    };

    virtual ~LevelTreeSource() = default;

    // Called once on the building thread before fileOf, which is then called on other threads
    // and must only read.
    virtual void prepare(const SortedList::Entries& entries) const { (void)entries; }
    // The file of the sorted address that carries `serial`.
    virtual File fileOf(qint32 serial) const = 0;
    // The title known for exactly this address; empty when none is known.
    virtual QString titleOfAddress(const QString& address) const = 0;
    // The date of the page row of `serial` (a FILETIME); 0 when it has none.
    virtual quint64 dateOf(qint32 serial) const = 0;
    // The serial of a group row: one no file carries.
    virtual qint32 groupSerial() const = 0;
};

} // namespace catalogue
