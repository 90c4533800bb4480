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

#include "catalogue/PackedTexts.h"
#include "catalogue/ScanNameIndex.h"
#include "util/FreeStorage.h"

#include <QAnyStringView>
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
    // File titles of the occurrences of bases, packed: per occurrence the offset of its title
    // and a hash of it, per base of more than one occurrence its ordinals sorted by the hash
    // and the title (those of one title ascending), so a base costs a few bytes beside its
    // titles' characters, and a search compares numbers until it meets its title.
    struct Titles {
        PackedTexts texts;
        std::vector<quint32> of;
        std::vector<quint32> hashes;
        std::vector<int> byTitle;
        void clear() {
            texts.clear();
            util::freeStorage(of);
            util::freeStorage(hashes);
            util::freeStorage(byTitle);
        }
    };
    // The titles of one base's occurrences, where they are kept.
    struct Group {
        std::span<const int> occurrences; // the base's scan records, from the name index
        const Titles* titles = nullptr;
        size_t firstTitle = 0;  // in titles->of
        size_t firstSorted = 0; // in titles->byTitle, when there is more than one occurrence
        qsizetype size() const { return qsizetype(occurrences.size()); }
        QString titleAt(int ordinal) const { return titles->texts.text(titles->of[firstTitle + size_t(ordinal)]); }
        // The ordinals of the occurrences with this title, ascending.
        std::span<const int> ordinalsOf(const QString& title) const;
    };
    // The orders of a base's sorted ordinals: by hash alone, and by the title within one hash.
    struct ByHash {
        const quint32* hashes;
        bool operator()(int a, quint32 h) const { return hashes[a] < h; }
        bool operator()(quint32 h, int b) const { return h < hashes[b]; }
    };
    struct ByText {
        const PackedTexts& texts;
        const quint32* of;
        bool operator()(int a, const QString& t) const {
            return QAnyStringView::compare(texts.view(of[a]), t, Qt::CaseSensitive) < 0;
        }
        bool operator()(const QString& t, int b) const {
            return QAnyStringView::compare(t, texts.view(of[b]), Qt::CaseSensitive) < 0;
        }
    };
    Group groupOf(const QString& base);
    // Reads the titles of a base's occurrences: true unless a deleted-file mark made TitleOf
    // change the cache, so that they may differ the next time.
    bool readTitles(std::span<const int> occurrences, std::vector<QString>& titles);
    static Group keep(std::span<const int> occurrences, const std::vector<QString>& read, Titles& titles);

    const FolderState& m_folders;
    const ScanList& m_scan;
    TitleCache& m_titles;
    std::unique_ptr<ScanNameIndex> m_names;
    std::future<std::unique_ptr<ScanNameIndex>> m_pendingNames;
    // The groups remembered, by the name index's number of their base (-1: not read yet).
    std::vector<qint32> m_groupOfBase;
    struct Kept {
        quint32 firstTitle;
        quint32 firstSorted;
    };
    std::vector<Kept> m_kept;
    Titles m_keptTitles;
    Titles m_scratch; // the titles of a base read again on every search
};

} // namespace catalogue
