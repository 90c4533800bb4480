#pragma once

// Indexes over the image list and the cache index list for the searches of image resolution, so
// a page with many images in a large cache does not search the whole lists once per reference:
//
//  - the entries whose file-name part (after the last "\") begins with a text, in list order
//    (the search of "\" + name in the image list text);
//  - the entries whose whole path begins with a text, in list order (the search of C2 + name);
//  - whether any entry has exactly a given file-name part;
//  - the first cache index record naming a file (the search of C2 + path + CR).
//
// A prefix query costs O(log n + k log k) for k matches. Built from the lists as they are; build
// again when they change.

#include <QHash>
#include <QList>
#include <QString>

namespace catalogue {
class CacheIndexList;
class ImageList;
} // namespace catalogue

namespace pageops {

class ImageNameIndex {
public:
    ImageNameIndex() = default;
    ImageNameIndex(const catalogue::ImageList& images, const catalogue::CacheIndexList& cacheIndex);

    // Image list indexes, in list order.
    QList<int> entriesWithNamePrefix(const QString& prefix) const;
    QList<int> entriesWithPathPrefix(const QString& prefix) const;
    bool hasFileName(const QString& name) const { return m_fileNames.contains(name); }
    // First cache index record whose path is `path`, or -1.
    int cacheRecordOfPath(const QString& path) const { return m_cacheByPath.value(path, -1); }

private:
    struct Key {
        QString text;
        int index;
    };
    static QList<int> prefixRange(const QList<Key>& keys, const QString& prefix);

    QList<Key> m_byName; // sorted by file-name part, then list index
    QList<Key> m_byPath; // sorted by whole path, then list index
    QHash<QString, int> m_fileNames;
    QHash<QString, int> m_cacheByPath;
};

} // namespace pageops
