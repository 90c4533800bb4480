#pragma once

// The flows that tie the catalogue phases together: choosing another view folder, the refresh
// command, the new options, the all-addresses mode and the once-a-day search that gives
// addresses and titles to cache files the catalogue does not know yet, with the title cache
// build that follows every fresh assembly.
//
// The main window owns one Refresh for the life of the program and calls it from CACLST,
// MENUFNURL, MENUOURL and MENUOSET, from its load sequence and from its close sequence. The
// flows run on the main thread. A walk and assembly of the view folder runs as one long command
// of the window (runBuild): its events run, no other command starts, and Escape or a close
// stops it between two files or rows, leaving the lists as they were. The daily search lets
// window messages run (at most every RefreshState::yieldIntervalMs) with the window's commands
// open, so a command or a close may arrive while it works: it is then told to stop.

#include "catalogue/Assembly.h"
#include "catalogue/RefreshState.h"

#include <QElapsedTimer>
#include <QHash>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace settings {
class SettingsStore;
}

namespace catalogue {

struct CatalogueTexts;
struct RememberedMark;
struct FolderState;
class AssemblyUi;
class RefreshHost;

class Refresh {
public:
    Refresh(FolderState& folders, CatalogueTexts& texts, settings::SettingsStore& settings, AssemblyUi& ui,
            RefreshHost& host, BusyFlags busy);

    RefreshState& state() { return m_state; }
    Assembly& assembly() { return m_assembly; }

    // Load steps 22 to 24: the URL list file (an old URLLIST.TMP converted), with ReadNewURL on
    // the catalogue list file of the view folder deleted and a fresh assembly requested, and
    // the pass marks of every record cleared. A URL list file that is missing or unreadable
    // makes the next assembly read the history indexes again, whatever their stamps say.
    void loadLists(bool readNewUrl);
    // Load step 27: the daily search when LastAppend is not today's date.
    void dailySearchIfDue();

    // The selection of `folder` in CACLST. `loadSuppressed` is CACLST's keyboard state.
    void viewFolderChange(const QString& folder, bool loadSuppressed = false);
    // MENUFNURL: walks the view folder again and assembles afresh, keeping the rows' marks.
    void RefreshCommand();
    // MENUOURL: switches the all-addresses mode and assembles again (no list file is written
    // while the mode is on).
    void SwitchAllAddresses();
    // MENUOSET after the options dialog closed with these folders (the window first lets
    // pending messages run, shows the dialog and re-reads the colours).
    void OptionsChanged(const QString& viewFolder, const QString& historyFolder, const QString& backupFolder);

    // The folder scan file when the scan changed and the catalogue list file when the catalogue
    // changed (never while the all-addresses mode is on).
    void SaveChangedLists();
    // Query-unload step 2: the title cache file when it changed, the catalogue list file when
    // the catalogue changed, the folder scan file and the URL list file when the URL list (or
    // the scan) changed. A running daily search is told to stop first.
    void saveListsAtClose();

    // Fills the title cache from the catalogue's rows and writes the folder scan, URL list and
    // title cache files. Sets the busy flag meanwhile.
    void BuildTitleCache();
    // Gives cache files without an address the address the cache index knows for them.
    void DailySearch();
    void requestDailySearchStop();

    // The closing lines of a build that was stopped (Escape, a close).
    static QString rebuildStoppedLine();
    static QString newFolderStoppedLine();

private:
    // How a stopped build leaves the catalogue: a rebuild of the catalogue shown (the refresh,
    // the all-addresses switch, a new history folder) puts back everything it replaced; the
    // build of a folder without stored lists (a first start, another view folder) leaves the
    // folder with an empty list that is not stored, so it is built again the next time.
    enum class BuildKind { Rebuild, NewFolder };
    struct Build;
    // Runs `work`, which walks the view folder and assembles its catalogue, as one long command
    // (util::WorkScope named `what`): the window stays painted and shows the count, no other
    // command starts, and Escape or a close stops it between two files or rows; a close then
    // waits until the build has given up. The catalogue texts it may replace are kept aside
    // meanwhile (a copy of the URL list, the scan lists and the title cache); a stopped build
    // puts them back, as `kind` says, writes no list file and shows its closing line. A build
    // within a build is part of the outer one. True when the build ran to its end.
    bool runBuild(BuildKind kind, const std::function<void()>& work);
    // Within a build of a folder of files: walks it and loads or assembles its catalogue.
    void walkViewFolder();
    // Gives up a stopped build: what `before` holds goes back in place.
    void undoBuild(Build& before);
    // AssembleCatalogue, within a build first keeping aside what it changes in place.
    bool assemble();
    // Within a rebuild, once: the scan lists go aside before they change, moved when a walk is
    // about to replace them, else copied.
    enum class ScanKeeping { Move, Copy };
    void keepScan(ScanKeeping how);
    // After a walk within a build: true, with the stop recorded, when a stop cut it short.
    bool walkStopped();
    // Refills CACLST with `folder` selected and changes to it when it is listed.
    void showViewFolder(const QString& folder);
    // Without a readable URL list file the stored history stamps are void (see the function).
    void forgetHistoryStamps();
    // A cache index record that may give its file an address: the record, the file's index in
    // the scan list, and whether it is the first such record of that file.
    struct NewAddress {
        int record = 0;
        int file = 0;
        bool firstOfFile = false;
    };
    // The records of the cache index whose address is new and whose file has no address yet, in
    // index order; nothing when a stop was requested meanwhile.
    std::optional<std::vector<NewAddress>> recordsWithNewAddress();
    QHash<QString, QChar> marksOfReplacedForm();
    void applyMarks(const QHash<QString, QChar>& marks);
    bool assembleOrClear();
    void loadCatalogueOrAssemble();
    void yieldToEvents();
    // Writes the pending row changes into the row text and the window.
    void flushRowChanges();
    // The same, timing the pass for the next gap between two.
    void timedFlush();
    // Writes the URL list file, then the settings that describe what it holds.
    bool saveUrlList();
    // Puts marks taken from an earlier catalogue on the rows of the current one.
    void restoreMarks(const QList<RememberedMark>& marks);

    FolderState& m_folders;
    CatalogueTexts& m_texts;
    settings::SettingsStore& m_settings;
    AssemblyUi& m_ui;
    RefreshHost& m_host;
    BusyFlags m_busy;
    RefreshState m_state;
    Build* m_build = nullptr; // the build running, null when none
    Assembly m_assembly;
    // The daily search's row changes reach the window at least this often while it runs.
    static constexpr qint64 RowFlushIntervalMs = 2000;
    QElapsedTimer m_sinceYield;
    QElapsedTimer m_sinceFlush;
    qint64 m_lastFlushMs = 0;
    // Title and address changes of the daily search not yet written into the row text.
    QHash<int, std::pair<QString, QString>> m_pendingRows;
};

} // namespace catalogue
