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
// The index keeps no texts of its own: a name is kept as the place where it stands in the scan
// list (record, position, length) and compared with the stored path a character at a time,
// lower-cased; the occurrences of all bases stand in one array of record numbers, each base's
// run in text order. So 200,000 paths take a few megabytes instead of a string and a list per
// name. Built once from a scan list, on a few threads; the paths must not change while it is
// used (ties may).

#include "catalogue/RecordIndex.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace catalogue {

class ScanList;

class ScanNameIndex {
public:
    explicit ScanNameIndex(const ScanList& scan);

    // Scan record indexes of the counting occurrences of "\" + base, in text order (a record
    // appears once per occurrence).
    std::span<const int> occurrencesOfBase(const QString& base) const;
    // A number for each base with occurrences, below baseCount(), the same for every letter
    // case of the base; -1 for a base without occurrences.
    int numberOfBase(const QString& base) const;
    std::span<const int> occurrencesOfNumber(int number) const;
    int baseCount() const;

    struct HtmlFile {
        int record = -1;
        QString rest; // from ".htm" to the end of the path, in lower case (it extends an address)
    };
    // The first file whose name is segment + ".htm" + anything.
    std::optional<HtmlFile> htmlFileOf(const QString& segment) const;

private:
    // Where a name stands: `length` characters from `from` in the path of `record`.
    struct Place {
        qint32 record = 0;
        quint32 from = 0;
        quint32 length = 0;
    };
    // The bases are kept in shards by their hash, each shard built on a thread of its own.
    static constexpr int BaseShards = 3;
    struct BaseShard {
        std::vector<Place> names;     // one per base: its first occurrence
        std::vector<quint32> firstOf; // names.size() + 1 starts of the bases' runs in records
        std::vector<int> records;     // the occurrences, base after base
        RecordIndex index;            // base number in the shard by the base's hash
    };
    // Whether the stored name, lower-cased, is this text.
    bool nameIs(const Place& name, QStringView lowered) const;
    int findBase(const QString& lowered, std::size_t hash) const;
    void indexBases(int shard);
    void indexHtmlFiles();

    const ScanList& m_scan;
    std::array<BaseShard, BaseShards> m_bases;
    std::array<int, BaseShards + 1> m_firstNumber{}; // the first base number of each shard
    std::vector<Place> m_htmlNames;                  // the segment before ".htm"; its rest runs to the path's end
    RecordIndex m_htmlIndex;
};

} // namespace catalogue
