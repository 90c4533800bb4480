#pragma once

// Indexes over the file names of the scan list for the two name searches of the assembly, so
// each costs O(1) instead of a search of the whole scan list text:
//
//  - "\" + base, counting only where the next character is ".", "(", "～" or a blank followed
//    by "(" (or, for a file of the Content.IE5 cache, the "[" of the cache's numbering): every
//    counting occurrence of a base, in the order a forward search of the text meets them
//    (record order, then position in the record);
//  - "\" + segment + ".htm": the first occurrence, with the rest of that file name from ".htm"
//    up to the end of its path.
//
// Built once from a scan list, on a few threads; the paths must not change while it is used
// (ties may).

#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace catalogue {

class ScanList;

class ScanNameIndex {
public:
    explicit ScanNameIndex(const ScanList& scan);

    // Scan record indexes of the counting occurrences of "\" + base, in text order (a record
    // appears once per occurrence).
    const QList<int>& occurrencesOfBase(const QString& base) const;

    struct HtmlFile {
        int record = -1;
        QString rest; // from ".htm" to the end of the path, in lower case (it extends an address)
    };
    // The first file whose name is segment + ".htm" + anything.
    std::optional<HtmlFile> htmlFileOf(const QString& segment) const;

private:
    // The bases are kept in shards by their hash, each shard built on a thread of its own.
    static constexpr int BaseShards = 3;
    static int shardOf(QStringView base);
    void indexBases(const ScanList& scan, int shard);
    void indexHtmlFiles(const ScanList& scan);

    std::array<QHash<QString, QList<int>>, BaseShards> m_byBase;
    QHash<QString, HtmlFile> m_htmlFiles;
};

} // namespace catalogue
