#pragma once

// MatchFile: finds the file of an address by its name and its title. The base of the address
// (its last segment without the extension, lower case) is searched as "\" + base in the scan
// list; every counting occurrence's file title is read with TitleOf and compared with the
// cleaned title (once more with every ":" turned into "-", a change kept for the later
// occurrences).
//
// Cost: the occurrences of a base come from a ScanNameIndex. The first search of a base reads
// the title of each occurrence through TitleOf, as the search does, and remembers them grouped
// by title; later searches of the same base are answered from the groups in O(log n), with
// the same result. A base whose files had the deleted-file mark in the title cache is not
// remembered, because TitleOf changes such a record (the next search reads the file again).

#include "catalogue/ScanNameIndex.h"

#include <QHash>
#include <QList>
#include <QString>

#include <future>
#include <memory>
#include <span>
#include <vector>

namespace catalogue {

struct FolderState;
class ScanList;
class TitleCache;

struct MatchResult {
    int scanIndex = -1; // scan record of the last matching occurrence, -1 when none matched
    int count = 0;      // number of matching occurrences
    // The title of the matching file (empty when none matched). A search that does not match
    // yields no title, so that no caller takes the title of an unrelated page.
    QString fileTitle;
    bool found() const { return scanIndex >= 0; }
};

class FileMatcher {
public:
    FileMatcher(const FolderState& folders, const ScanList& scan, TitleCache& titles);
    ~FileMatcher();

    MatchResult MatchFile(const QString& address, const QString& title);

    // The name and title rules on their own.
    // The last segment without its extension, lower case; empty for an address without "/".
    static QString baseOfAddress(const QString& address);
    static QString cleanTitle(const QString& title, const QString& base, const QString& host);

    // Starts building the name index on another thread, so that it is ready by the first
    // search. The scan list must not change until names() has returned once.
    void prepareNames();
    // The name index of the scan list, built when first asked for (or waited for).
    const ScanNameIndex& names();

private:
    struct Group {
        std::span<const int> occurrences; // the base's scan records, from the name index
        QList<QString> titles;                   // file title per occurrence, in text order
        // The occurrence ordinals sorted by their titles, those of one title ascending: one
        // small array instead of a hash table per group. Left empty for a single occurrence,
        // whose title is compared directly (most bases name one file).
        std::vector<int> byTitle;
        // The ordinals of the occurrences with this title, ascending.
        std::span<const int> ordinalsOf(const QString& title) const;
    };
    const Group& groupOf(const QString& base, Group& scratch);

    const FolderState& m_folders;
    const ScanList& m_scan;
    TitleCache& m_titles;
    std::unique_ptr<ScanNameIndex> m_names;
    std::future<std::unique_ptr<ScanNameIndex>> m_pendingNames;
    QHash<QString, Group> m_groups;
};

} // namespace catalogue
