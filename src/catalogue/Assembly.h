#pragma once

// The catalogue assembly: turns what the folder scan found (HTML files with serials, the cache
// index list) and what the browser's history tells (addresses with titles, Internet shortcuts)
// into the sorted address list, then has the level tree build the rows (LevelTree.h).
//
// Phases of AssembleCatalogue: the title cache of the view folder is loaded; the history pass
// (only when the history folder stored with the URL list differs from URLdir and the history
// index changed) walks the history index records and the ".URL" shortcuts, updating the URL
// list and tying files to addresses through PlaceAddress; the address selection adds every
// record not yet placed; then the rows, the pages without an address and the finish.
//
// The URL list's pass marks are reset at the start of every assembly, so an assembly that
// follows another one (the all-addresses switch, a new history folder) places every record
// again.
//
// Cost: every lookup repeated per record (C2 + address + C8 in the URL list, the cache index
// entry of an address, a path in the scan list, the files tied to a record number, MatchFile's
// name search) is served by a hash index, so the assembly grows as n log n (the sort).

#include "catalogue/FileMatcher.h"
#include "catalogue/SortedList.h"

#include <QStringList>

#include <future>
#include <memory>

namespace settings {
class SettingsStore;
}

namespace catalogue {

struct CatalogueTexts;
struct FolderState;
struct RefreshState;
class AssemblyUi;

class Assembly {
public:
    Assembly(FolderState& folders, CatalogueTexts& texts, settings::SettingsStore& settings, AssemblyUi& ui,
             RefreshState& state);
    ~Assembly();

    // Assembles the catalogue of the current view folder and saves its list files. False, with
    // the message shown and the previous catalogue kept, when the view folder is a browser
    // cache and the history folder is not set or does not exist; false too when a stop was asked
    // meanwhile (RefreshState::buildStopped): the phases end between two items, the previous
    // catalogue stays in place and nothing is written, but the URL list and the scan list hold
    // what the phases did so far (the build that ran the assembly puts them back).
    bool AssembleCatalogue();

    // The phases, for tests. `record` is the URL list record the address belongs to.
    void historyPass();
    // In a "Content.IE5" cache, after the history pass: each file its index names that is not
    // tied yet is tied to the address of its record, exactly as the record holds it, and every
    // file of the cache tied to an address not placed yet (now or by an earlier assembly) is
    // placed at that address. Nothing is appended to an address or taken from it: the record
    // names its file.
    void placeCacheAddresses();
    void selectAddresses();
    // In a folder of saved pages: a page without an address takes the one it names itself
    // (savedPageAddress), entered in the URL list as a history shortcut's address is; every
    // page tied to an address is placed in the address tree, whatever its address ends in.
    void placeSavedPages();
    // How an address finds its file: by the rules of the IE3 cache (an address holding "?" is
    // left out, one without a file name takes the name of a page), or exactly as the index of a
    // later browser holds it.
    enum class AddressRule { Ie3, Exact };
    void PlaceAddress(const QString& title, const QString& address, int record, AddressRule rule = AddressRule::Ie3);
    MatchResult MatchFile(const QString& address, const QString& title);

    SortedList& sortedAddresses() { return m_sorted; }
    const QStringList& historyShortcuts() const { return m_shortcuts; }

private:
    bool abandon();
    void tie(int scanIndex, qint32 recordNumber);
    // MatchFile, giving nothing when the file found is another address's: tied to another URL
    // record than `recordNumber` (0: any record is another), or named by the cache index for
    // another address.
    MatchResult matchUnheld(const QString& address, const QString& title, qint32 recordNumber);
    // Whether the cache index names the file of a scan record (ImageNameIndex::cacheRecordOfPath
    // of its path), for a file the matcher found.
    bool namedByCacheIndex(int scanIndex);
    int fileOfRecord(int record, const QString& address);
    void placeShortcuts();
    void readUncachedTitlesAhead();
    void dropMatcherMeanwhile();
    FileMatcher& matcher();

    FolderState& m_folders;
    CatalogueTexts& m_texts;
    settings::SettingsStore& m_settings;
    AssemblyUi& m_ui;
    RefreshState& m_state;
    SortedList m_sorted;
    QStringList m_shortcuts;
    qint32 m_nextVirtual = 0;
    std::unique_ptr<FileMatcher> m_matcher;
    // namedByCacheIndex of every scan record, asked of the lists with this cache index
    // generation and scan list size.
    struct NamedFiles {
        std::vector<quint8> named;
        quint64 generation = 0;
        int scanSize = -1;
    } m_namedFiles;
    std::future<void> m_dropping; // the last matcher being let go on another thread
};

// Loads the title cache of the view folder, first writing the one in memory to its own
// folder's file when it changed.
void loadViewTitleCache(const FolderState& folders, CatalogueTexts& texts, RefreshState& state);

} // namespace catalogue
