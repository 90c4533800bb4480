#pragma once

// Compares a saved page with the page it was saved from, reading both with its own small HTML
// attribute parser (not the program's scanner), and counts its image references:
//
//  - copied: the copy's value differs and names a file beside the copy whose bytes are those of
//    the file the source value names from the source page's folder;
//  - left: the copy's value is the source's value (or, on a page with <base href>, that value
//    made absolute);
//  - dangling: anything else, and a value left as it was that named a file beside the source
//    page but names nothing beside the copy.
//
// Outside the attribute values (and the removed <base> tag) the bytes must be identical.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace pageops::test {

struct CopyFigures {
    int copied = 0;
    int left = 0;
    int dangling = 0;
    int pages = 0;
    QStringList faults; // what was wrong, one line each (the first few are enough to see why)

    void add(const CopyFigures& other);
};

// `sourceFolder` and `copyFolder` are host paths of the folders the two pages are in.
CopyFigures checkSavedCopy(const QByteArray& source, const QString& sourceFolder, const QByteArray& copy,
                           const QString& copyFolder);

} // namespace pageops::test
