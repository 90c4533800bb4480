#pragma once

// The one image lookup of a view folder's scan data, shared by every command that resolves the
// images of a page (saving, deleting, showing, the image console, the generated pages, the text
// search): which image-list entries have a file name or a path beginning with a text, whether a
// file name is listed, and which cache index record names a file.
//
// It holds only record numbers: three tables of 4 bytes an entry (image list by file-name part,
// image list by path, cache index list by path), each sorted by the text the list itself keeps
// and searched by comparing with it, so no text is copied. A table is built at its first lookup,
// and again at a lookup after its list changed (ListGeneration.h): a folder that never looks an
// image up never builds one, and no owner has to say when to build it again.
//
// The lists keep their paths in lower case; a name or path looked up here is compared in lower
// case too, so the lookup does not depend on the letter case it is given in. Results come in
// list order, as a search of the list's stored text would find them. Used on the main thread.

#include <QList>
#include <QString>

#include <vector>

namespace catalogue {

class CacheIndexList;
class ImageList;

class ImageNameIndex {
public:
    // The lists it looks up; they must outlive the next lookup (ScanData sets its own each time
    // it hands the index out).
    void setLists(const ImageList& images, const CacheIndexList& cacheIndex);

    // Image list entries whose file-name part (after the last "\") begins with `prefix`.
    QList<int> entriesWithNamePrefix(const QString& prefix) const;
    // Image list entries whose whole path begins with `prefix`.
    QList<int> entriesWithPathPrefix(const QString& prefix) const;
    // Whether an entry has exactly this file-name part.
    bool hasFileName(const QString& name) const;
    // The first image list entry with exactly this relative path, or -1.
    int entryOfPath(const QString& path) const;
    // The first cache index record whose path is `path`, or -1.
    int cacheRecordOfPath(const QString& path) const;

private:
    struct Table {
        std::vector<quint32> records; // sorted by their key, then record number
        quint64 generation = 0;       // of the list it was built from
        int size = -1;                // of that list: a list emptied by a move keeps its number
    };
    const Table& byName() const;
    const Table& byPath() const;
    const Table& cacheByPath() const;

    const ImageList* m_images = nullptr;
    const CacheIndexList* m_cacheIndex = nullptr;
    mutable Table m_byName;
    mutable Table m_byPath;
    mutable Table m_cacheByPath;
};

} // namespace catalogue
