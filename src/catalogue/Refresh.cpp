#include "catalogue/Refresh.h"

#include "catalogue/AssemblyUi.h"
#include "catalogue/BrowserCacheSource.h"
#include "catalogue/CacheIndexReader.h"
#include "catalogue/CatalogueRows.h"
#include "catalogue/CatalogueTexts.h"
#include "catalogue/FolderScanner.h"
#include "catalogue/FolderState.h"
#include "catalogue/Ie5Index.h"
#include "catalogue/ListFiles.h"
#include "catalogue/RefreshHost.h"
#include "catalogue/Separators.h"
#include "catalogue/TitleReadAhead.h"
#include "catalogue/TitleReader.h"
#include "platform/Memory.h"
#include "platform/SystemTime.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"
#include "util/LongWork.h"
#include "util/Parallel.h"
#include "util/Paths.h"

#include <QSet>

#include <algorithm>
#include <span>
#include <vector>

namespace catalogue {

using namespace sep;

namespace {

QString trimBlanks(QStringView text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start] == u' ')
        ++start;
    while (end > start && text[end - 1] == u' ')
        --end;
    return text.mid(start, end - start).toString();
}

// A scan list path without the leading "\" of a file directly in the view folder: the form
// the title cache keys its records by.
QString relativePath(const QString& stored) {
    return stored.startsWith(u'\\') ? stored.mid(1) : stored;
}

// Whether the title cache holds each file of the scan list, by scan index, found in one pass
// in the order of the scan list.
class ScanKnown {
public:
    ScanKnown(const ScanList& scan, const TitleCache& titles) : m_held(size_t(scan.size()), false) {
        const int count = scan.size();
        // The lookups only read the lists: they run on a few threads, each on its share.
        const int parts = std::clamp(count / 8192, 1, TitleReadThreads);
        const int share = (count + parts - 1) / parts;
        util::runInParallel(parts, parts, [&](qsizetype part) {
            const int end = std::min(count, int(part + 1) * share);
            for (int i = int(part) * share; i < end; ++i)
                m_held[size_t(i)] = titles.contains(relativePath(scan.pathAt(i)));
        });
    }
    bool holds(int file) const { return size_t(file) < m_held.size() && m_held[size_t(file)]; }
    void setHeld(int file) {
        if (size_t(file) < m_held.size())
            m_held[size_t(file)] = true;
    }

private:
    std::vector<quint8> m_held; // bytes, not bits: the threads set neighbouring ones
};

// The cache index records whose path is that of a scan list file without an address, in index
// order. Only such a file can be given an address: a lookup in a table of their paths turns
// most records away. The lookups run on a few threads, each reading its share of the cache
// index and the table, and nothing else.
std::vector<int> recordsOfUntiedFiles(const CacheIndexList& index, const ScanList& scan) {
    QSet<QString> untiedPaths;
    for (int i = 0; i < scan.size(); ++i) {
        if (scan.urlNumberAt(i) == 0)
            untiedPaths.insert(scan.pathAt(i).toLower());
    }
    const QSet<QString>& untied = untiedPaths;
    const int count = index.size();
    const int parts = std::clamp(count / 4096, 1, TitleReadThreads);
    const int share = (count + parts - 1) / parts;
    std::vector<std::vector<int>> found(static_cast<size_t>(parts));
    util::runInParallel(parts, parts, [&](qsizetype part) {
        const int end = std::min(count, int(part + 1) * share);
        for (int i = int(part) * share; i < end; ++i) {
            if (untied.contains(index.pathAt(i).toLower()))
                found[size_t(part)].push_back(i);
        }
    });
    std::vector<int> records;
    for (const std::vector<int>& part : found)
        records.insert(records.end(), part.begin(), part.end());
    return records;
}

// The catalogue rows of each file serial: (serial, row) pairs in order, found by a binary
// search. Costs 8 bytes a row and one sort.
class RowsBySerial {
public:
    explicit RowsBySerial(const Catalogue& catalogue) {
        const int count = std::min<int>(catalogue.rowCount(), int(catalogue.fileSerials.size()));
        m_pairs.reserve(size_t(count));
        for (int r = 0; r < count; ++r)
            m_pairs.emplace_back(catalogue.fileSerials.at(r), r);
        std::sort(m_pairs.begin(), m_pairs.end());
    }
    std::span<const std::pair<qint32, int>> rowsOf(qint32 serial) const {
        const auto [first, last] = std::equal_range(m_pairs.begin(), m_pairs.end(), serial, BySerial{});
        return {first, last};
    }

private:
    struct BySerial {
        bool operator()(const std::pair<qint32, int>& p, qint32 s) const { return p.first < s; }
        bool operator()(qint32 s, const std::pair<qint32, int>& p) const { return s < p.first; }
    };
    std::vector<std::pair<qint32, int>> m_pairs;
};

} // namespace

// A marked row by its text from the first C2 (address and file name).
struct RememberedMark {
    QString address;
    QString file;
    QChar state;
};

namespace {

QList<RememberedMark> rememberMarks(const Catalogue& catalogue) {
    QList<RememberedMark> marks;
    const QList<RowCells> cells = splitRows(catalogue.rowText);
    for (int r = 0; r < cells.size() && r < catalogue.states.size(); ++r) {
        const QChar state = catalogue.states.at(r);
        if (state.unicode() >= StateSaved.unicode() && cells.at(r).hasCellSeparator)
            marks.append({cells.at(r).address.toString(), cells.at(r).file.toString(), state});
    }
    return marks;
}

// The titles and addresses the user gave the rows of a browser cache view, as `stored` (the
// catalogue list file of the last visit) holds them, for the rows of `now` (made from the cache
// again) that they stand for: the page row of the same file name (unique in the view) whose
// answer has the same date, or the same address when the browser fetched it again; the group
// row of the same address (a group row has no file, and its address cannot be edited). Only rows
// whose title or address differs are named.
QHash<int, std::pair<QString, QString>> editedCacheRows(const Catalogue& stored, const Catalogue& now) {
    const QList<RowCells> current = splitRows(now.rowText);
    QHash<QStringView, int> byFile;
    QHash<QStringView, int> groupByAddress;
    for (int r = 0; r < current.size(); ++r) {
        if (!current.at(r).file.isEmpty())
            byFile.insert(current.at(r).file, r);
        else if (!groupByAddress.contains(current.at(r).address))
            groupByAddress.insert(current.at(r).address, r);
    }
    QHash<int, std::pair<QString, QString>> edited;
    const QList<RowCells> kept = splitRows(stored.rowText);
    for (int s = 0; s < kept.size(); ++s) {
        const RowCells& was = kept.at(s);
        if (was.file.isEmpty()) {
            const bool group = s < stored.states.size() && stored.states.at(s) == StateGroup;
            const int r = group ? groupByAddress.value(was.address, -1) : -1;
            if (r >= 0 && was.title != current.at(r).title)
                edited.insert(r, {was.title.toString(), current.at(r).address.toString()});
            continue;
        }
        const int r = byFile.value(was.file, -1);
        if (r < 0)
            continue;
        const RowCells& is = current.at(r);
        const bool sameAnswer =
            s < stored.fileDates.size() && r < now.fileDates.size() && stored.fileDates.at(s) == now.fileDates.at(r);
        if (!sameAnswer && was.address != is.address)
            continue;
        if (was.title != is.title || was.address != is.address)
            edited.insert(r, {was.title.toString(), was.address.toString()});
    }
    return edited;
}

// The rows the user added by hand to a browser cache view (an address without a file, no group
// row), as `stored` holds them, put back at the end of `now` in their order with their states,
// unless a row of `now` shows the address already. Gives how many came back.
int restoreAddedCacheRows(const Catalogue& stored, Catalogue& now) {
    QSet<QString> shown;
    forEachRow(now.rowText, [&](const RowCells& r) {
        shown.insert(r.address.toString());
        return true;
    });
    int added = 0;
    const QList<RowCells> kept = splitRows(stored.rowText);
    for (int s = 0; s < kept.size(); ++s) {
        const RowCells& was = kept.at(s);
        const QChar state = s < stored.states.size() ? stored.states.at(s) : StateGroup;
        if (!was.file.isEmpty() || was.address.isEmpty() || state == StateGroup ||
            shown.contains(was.address.toString()))
            continue;
        shown.insert(was.address.toString());
        const int row = now.appendRow(was.title.toString() + C2 + was.address.toString() + C2, QChar(1), state, 0,
                                      s < stored.fileSerials.size() ? stored.fileSerials.at(s) : 0);
        while (now.order.size() <= row)
            now.order.append(qint32(now.order.size()));
        now.order[row] = row;
        ++added;
    }
    return added;
}

} // namespace

void Refresh::restoreMarks(const QList<RememberedMark>& marks) {
    // A remembered text C2 address C2 file is found where a row's address is that address and
    // its file name begins with that file name (the first such row).
    if (marks.isEmpty())
        return;
    Catalogue& c = m_texts.catalogue;
    const QList<RowCells> cells = splitRows(c.rowText);
    QHash<QStringView, QList<int>> byAddress;
    for (int r = 0; r < cells.size(); ++r)
        byAddress[cells.at(r).address].append(r);
    for (const RememberedMark& m : marks) {
        const auto it = byAddress.constFind(QStringView(m.address));
        if (it == byAddress.cend())
            continue;
        for (int r : *it) {
            if (!cells.at(r).file.startsWith(m.file, Qt::CaseInsensitive))
                continue;
            if (r < c.states.size()) {
                c.states[r] = m.state;
                c.changed = true;
                m_ui.setRowMark(r, m.state);
            }
            break;
        }
    }
}

Refresh::Refresh(FolderState& folders, CatalogueTexts& texts, settings::SettingsStore& settings, AssemblyUi& ui,
                 RefreshHost& host, BusyFlags busy)
    : m_folders(folders), m_texts(texts), m_settings(settings), m_ui(ui), m_host(host), m_busy(busy),
      m_assembly(folders, texts, settings, ui, m_state) {}

void Refresh::loadLists(bool readNewUrl) {
    if (!loadUrlList(m_texts, m_folders.programFolder, m_folders.historyFolder))
        forgetHistoryStamps();
    if (readNewUrl) {
        deleteCatalogueListFile(m_folders.programFolder, m_folders.viewFolder);
        m_folders.freshAssemblyRequest = true;
    }
    m_texts.urlList.resetMarks();
}

void Refresh::forgetHistoryStamps() {
    // The stored "...Last" stamps say what the history indexes gave to the URL list file they
    // were written with. Without that list (missing or unreadable) they vouch for nothing: the
    // next assembly reads the history indexes again, and their current stamps are written only
    // together with the URL list that holds what they gave.
    m_state.historyIndexChanged = true;
    if (!m_folders.historyFolder.isEmpty())
        HistoryIndexChanged(m_folders.historyFolder, m_settings, &m_state.pendingHistoryStamps);
}

void Refresh::dailySearchIfDue() {
    if (m_settings.readText(settings::keys::LastAppend) != platform::todayText())
        DailySearch();
}

void Refresh::requestDailySearchStop() {
    if (m_state.dailySearchRunning)
        m_state.dailySearchStopRequest = true;
}

void Refresh::yieldToEvents() {
    if (m_sinceYield.isValid() && m_sinceYield.elapsed() < m_state.yieldIntervalMs)
        return;
    // The rows the daily search changed go into the row text and the window in one batch at its
    // end. Before that they go in whenever the user is about to start a command (which then sees
    // every change made so far), and every RowFlushIntervalMs so a long search shows its
    // progress; a pass over the row text costs its size, so the passes stay a fifth of the work
    // however large the catalogue is.
    const qint64 gap = std::max<qint64>(RowFlushIntervalMs, 5 * m_lastFlushMs);
    if (!m_pendingRows.isEmpty() && m_sinceFlush.isValid() && m_sinceFlush.elapsed() >= gap)
        timedFlush();
    m_ui.letEventsRun([this] { timedFlush(); });
    m_sinceYield.start();
}

void Refresh::timedFlush() {
    if (m_pendingRows.isEmpty())
        return;
    QElapsedTimer flush;
    flush.start();
    flushRowChanges();
    m_lastFlushMs = flush.elapsed();
    m_sinceFlush.start();
}

void Refresh::flushRowChanges() {
    if (m_pendingRows.isEmpty())
        return;
    replaceTitlesAndAddresses(m_texts.catalogue, m_pendingRows);
    m_texts.catalogue.changed = true;
    const QHash<int, std::pair<QString, QString>> rows = std::exchange(m_pendingRows, {});
    m_ui.catalogueRowsChanged(rows);
}

void Refresh::SaveChangedLists() {
    flushRowChanges();
    if (m_texts.scan.changed)
        saveFolderScanFile(m_folders.programFolder, m_folders.viewFolder, m_texts.listStamp, m_texts.scan);
    if (m_texts.catalogue.changed && !m_state.allAddresses)
        saveCatalogueListFile(m_folders.programFolder, m_folders.viewFolder, m_texts.catalogue, m_texts.scan.scanList);
}

bool Refresh::saveUrlList() {
    // The file names the history folder the list was built from, and the history index stamps
    // are stored only once the history was read into it: a list saved before that (a first
    // build that was stopped) leaves the history to be read the next time.
    if (!saveUrlListFile(m_folders.programFolder, m_texts.listStamp, m_texts.storedHistoryFolder, m_texts.urlList))
        return false;
    if (m_texts.storedHistoryFolder != m_folders.historyFolder)
        return true;
    for (const auto& [key, value] : std::as_const(m_state.pendingHistoryStamps))
        m_settings.writeText(key, value);
    m_state.pendingHistoryStamps.clear();
    return true;
}

void Refresh::saveListsAtClose() {
    requestDailySearchStop();
    flushRowChanges();
    if (m_texts.titleCache.isChanged()) {
        const QString folder = m_state.titleCacheFolder.isEmpty() ? m_folders.viewFolder : m_state.titleCacheFolder;
        saveTitleCacheFile(m_folders.programFolder, folder, m_texts.titleCache);
    }
    if (m_texts.catalogue.changed && !m_state.allAddresses)
        saveCatalogueListFile(m_folders.programFolder, m_folders.viewFolder, m_texts.catalogue, m_texts.scan.scanList);
    const bool urlsChanged = m_texts.urlList.isChanged();
    if (urlsChanged || m_texts.scan.changed)
        saveFolderScanFile(m_folders.programFolder, m_folders.viewFolder, m_texts.listStamp, m_texts.scan);
    if (urlsChanged)
        saveUrlList();
}

bool Refresh::assembleOrClear() {
    if (assemble())
        return true;
    // The scan lists now belong to the new view folder: the rows of the previous catalogue
    // would name the wrong files, so the list is emptied instead of kept.
    m_texts.catalogue.clear();
    m_texts.catalogue.rowText = QString(NUL);
    m_texts.catalogue.changed = false;
    ++m_state.catalogueGeneration;
    m_ui.clearPageGrid();
    return false;
}

QHash<QString, QChar> Refresh::marksOfReplacedForm() {
    // The rows of the old catalogue with a mark, by their file's relative path in lower case
    // (the old walk lower-cased the names) or, without a file, by their address.
    QHash<QString, QChar> marks;
    const std::optional<ScanList>& old = m_texts.scan.replacedForm;
    Catalogue previous;
    if (!old || !catalogueListFileExists(m_folders.programFolder, m_folders.viewFolder) ||
        loadCatalogueListFile(m_folders.programFolder, m_folders.viewFolder, *old, previous) != CatalogueLoad::Loaded)
        return marks;
    const QList<RowCells> cells = splitRows(previous.rowText);
    for (int r = 0; r < cells.size() && r < previous.states.size(); ++r) {
        const QChar state = previous.states.at(r);
        if (state.unicode() < StateSaved.unicode())
            continue;
        const qint32 serial = r < previous.fileSerials.size() ? previous.fileSerials.at(r) : -1;
        const QString path = serial >= 0 ? old->relativePathOfSerial(serial) : QString();
        if (!path.isEmpty())
            marks.insert(QStringLiteral("\\") + path.toLower(), state);
        else if (!cells.at(r).address.isEmpty())
            marks.insert(cells.at(r).address.toString(), state);
    }
    return marks;
}

void Refresh::applyMarks(const QHash<QString, QChar>& marks) {
    Catalogue& c = m_texts.catalogue;
    const QList<RowCells> cells = splitRows(c.rowText);
    for (int r = 0; r < cells.size() && r < c.states.size(); ++r) {
        const qint32 serial = r < c.fileSerials.size() ? c.fileSerials.at(r) : -1;
        const QString path = serial >= 0 ? m_texts.scan.scanList.relativePathOfSerial(serial) : QString();
        const QString key = path.isEmpty() ? cells.at(r).address.toString() : QStringLiteral("\\") + path.toLower();
        const auto it = marks.constFind(key);
        if (key.isEmpty() || it == marks.cend() || c.states.at(r).unicode() >= StateSaved.unicode() ||
            c.states.at(r) == StateGroup)
            continue;
        c.states[r] = *it;
        c.changed = true;
        m_ui.setRowMark(r, *it);
    }
}

// What a build may replace, as it was when the build began.
struct Refresh::Build {
    BuildKind kind = BuildKind::Rebuild;
    UrlList urlList;
    ScanData scan;
    Catalogue catalogue;
    TitleCache titleCache;
    QString storedHistoryFolder;
    QString titleCacheFolder;
    QList<std::pair<QString, QString>> pendingHistoryStamps;
    qint32 nextSerial = 0;
    std::shared_ptr<const BrowserCacheCatalogue> browserCache;
    bool cacheView = false;
    bool rescanned = false;
    bool allAddresses = false;
    bool scanKept = false;  // the scan lists of a rebuild (kept before the walk or the assembly)
    bool listsKept = false; // the URL list and the title cache (kept when the assembly begins)
};

QString Refresh::rebuildStoppedLine() {
    return QStringLiteral("一覧は更新前のままです");
}

QString Refresh::newFolderStoppedLine() {
    return QStringLiteral("一覧は保存していません（次に開くときに作り直します）");
}

bool Refresh::runBuild(BuildKind kind, const std::function<void()>& work) {
    if (m_build) {
        work();
        return !m_state.buildStopped;
    }
    // A rebuild keeps the catalogue, which shares its texts until the assembly replaces it, and
    // the scan lists before the first phase that changes them (keepScan); the URL list and the
    // title cache, which the assembly changes in place, are copied only when an assembly begins
    // (assemble()).
    Build before;
    before.kind = kind;
    if (kind == BuildKind::Rebuild) {
        before.catalogue = m_texts.catalogue;
        before.nextSerial = m_folders.nextSerial;
        before.browserCache = m_texts.browserCache;
        before.cacheView = m_folders.cacheView;
        before.rescanned = m_folders.rescanned;
        before.allAddresses = m_state.allAddresses;
    }
    m_state.buildStopped = false;
    const QString what = kind == BuildKind::Rebuild ? QStringLiteral("更新") : QStringLiteral("一覧の作成");
    util::WorkScope scope(m_ui.longWork(), what, 0);
    {
        struct Running {
            Build*& at;
            ~Running() { at = nullptr; }
        } running{m_build = &before};
        work();
    }
    const bool stopped = m_state.buildStopped;
    if (stopped) {
        undoBuild(before);
        m_ui.appendStatusLine(util::stoppedLine(what, m_state.stoppedDone, m_state.stoppedTotal, QStringLiteral("件")));
        m_ui.appendStatusLine(kind == BuildKind::Rebuild ? rebuildStoppedLine() : newFolderStoppedLine());
    }
    m_state.buildStopped = false;
    return !stopped;
}

bool Refresh::walkStopped() {
    if (m_state.buildStopped)
        return true;
    const util::LongWork* work = m_ui.longWork();
    if (!m_texts.scan.cutShort || !work || !work->stopAsked())
        return false;
    m_state.buildStopped = true;
    m_state.stoppedDone = m_texts.scan.scanList.size();
    m_state.stoppedTotal = 0;
    return true;
}

void Refresh::keepScan(ScanKeeping how) {
    if (!m_build || m_build->kind != BuildKind::Rebuild || m_build->scanKept)
        return;
    m_build->scanKept = true;
    if (how == ScanKeeping::Move) {
        m_build->scan = std::move(m_texts.scan);
        m_texts.scan = ScanData();
    } else {
        m_build->scan = m_texts.scan;
    }
}

bool Refresh::assemble() {
    keepScan(ScanKeeping::Copy);
    if (m_build && !m_build->listsKept) {
        m_build->listsKept = true;
        m_build->urlList = m_texts.urlList;
        m_build->titleCache = m_texts.titleCache;
        m_build->storedHistoryFolder = m_texts.storedHistoryFolder;
        m_build->titleCacheFolder = m_state.titleCacheFolder;
        m_build->pendingHistoryStamps = m_state.pendingHistoryStamps;
    }
    return m_assembly.AssembleCatalogue();
}

void Refresh::undoBuild(Build& before) {
    // The URL list, the title cache and what was pending for them are the ones from before in
    // either case: the phases changed them for a catalogue that is not kept.
    if (before.listsKept) {
        m_texts.urlList = std::move(before.urlList);
        m_texts.titleCache = std::move(before.titleCache);
        m_texts.storedHistoryFolder = std::move(before.storedHistoryFolder);
        m_state.titleCacheFolder = std::move(before.titleCacheFolder);
        m_state.pendingHistoryStamps = std::move(before.pendingHistoryStamps);
    }
    ++m_state.catalogueGeneration;
    if (before.kind == BuildKind::Rebuild) {
        if (before.scanKept)
            m_texts.scan = std::move(before.scan);
        m_texts.catalogue = std::move(before.catalogue);
        m_folders.nextSerial = before.nextSerial;
        m_texts.browserCache = std::move(before.browserCache);
        m_folders.cacheView = before.cacheView;
        m_folders.rescanned = before.rescanned;
        if (m_state.allAddresses != before.allAddresses) {
            m_state.allAddresses = before.allAddresses;
            m_ui.allAddressesModeChanged(m_state.allAddresses);
        }
        m_ui.showLoadedCatalogue(m_texts.catalogue);
        return;
    }
    // The folder stays the view folder, with nothing listed and nothing of this build stored.
    m_texts.scan.clear();
    m_texts.scan.notStored = true;
    m_texts.scan.changed = false;
    m_texts.catalogue.clear();
    m_texts.catalogue.rowText = QString(NUL);
    m_texts.catalogue.changed = false;
    m_ui.clearPageGrid();
}

void Refresh::loadCatalogueOrAssemble() {
    if (m_texts.scan.replacedForm) {
        // The folder scan file of an earlier version was replaced by a new walk: the catalogue
        // is assembled afresh and the marks of the old one follow their files.
        const QHash<QString, QChar> marks = marksOfReplacedForm();
        m_texts.scan.replacedForm.reset();
        if (assembleOrClear()) {
            applyMarks(marks);
            if (m_texts.catalogue.changed && !m_state.allAddresses)
                saveCatalogueListFile(m_folders.programFolder, m_folders.viewFolder, m_texts.catalogue,
                                      m_texts.scan.scanList);
            BuildTitleCache();
        }
        return;
    }
    if (catalogueListFileExists(m_folders.programFolder, m_folders.viewFolder) && !m_folders.rescanned) {
        m_ui.clearPageGrid();
        Catalogue loaded;
        switch (loadCatalogueListFile(m_folders.programFolder, m_folders.viewFolder, m_texts.scan.scanList, loaded)) {
        case CatalogueLoad::Loaded:
            m_texts.catalogue = std::move(loaded);
            m_texts.catalogue.changed = false;
            ++m_state.catalogueGeneration;
            m_ui.showLoadedCatalogue(m_texts.catalogue);
            loadViewTitleCache(m_folders, m_texts, m_state);
            return;
        case CatalogueLoad::Mismatched: {
            // Its rows would name other files than their own (a crash came between writing it
            // and its scan list): it is rebuilt, and only its marks are kept.
            const QList<RememberedMark> marks = rememberMarks(loaded);
            if (assembleOrClear()) {
                restoreMarks(marks);
                if (m_texts.catalogue.changed && !m_state.allAddresses)
                    saveCatalogueListFile(m_folders.programFolder, m_folders.viewFolder, m_texts.catalogue,
                                          m_texts.scan.scanList);
                BuildTitleCache();
            }
            return;
        }
        case CatalogueLoad::Unreadable:
            // A list file that does not read back is rebuilt rather than leaving the list empty.
            m_ui.beep();
            break;
        }
    }
    if (assembleOrClear())
        BuildTitleCache();
}

void Refresh::showViewFolder(const QString& folder) {
    const QString listed = m_host.listViewFolders(folder);
    if (!listed.isEmpty())
        viewFolderChange(listed);
}

void Refresh::viewFolderChange(const QString& folder, bool loadSuppressed) {
    requestDailySearchStop();
    m_host.removeShowFiles();
    if (loadSuppressed)
        return;
    if (!folder.isEmpty()) {
        SaveChangedLists();
        m_folders.viewFolder = folder;
        m_settings.writeText(settings::keys::CacheDir, folder);
        m_texts.urlList.resetMarks();
        if (m_state.allAddresses) {
            m_state.allAddresses = false;
            m_ui.allAddressesModeChanged(false);
        }
        if (m_host.takeRefreshRequest(folder)) {
            RefreshCommand();
            return;
        }
        // The read of a cache of today's browsers is the build of its catalogue: Escape or a
        // close stops it, and nothing of it is kept then.
        bool cacheView = false;
        const bool built = runBuild(BuildKind::NewFolder, [this, &cacheView] {
            cacheView = loadBrowserCacheView(m_folders, m_texts, m_ui, m_state);
            if (!cacheView)
                walkViewFolder();
        });
        if (cacheView && built) {
            // The rows are made from the cache each time; the titles and addresses the user
            // edited, the rows added by hand, then the marks, come back from the catalogue list
            // file the last visit left.
            if (catalogueListFileExists(m_folders.programFolder, m_folders.viewFolder)) {
                Catalogue stored;
                if (loadCatalogueListFile(m_folders.programFolder, m_folders.viewFolder, m_texts.scan.scanList,
                                          stored) != CatalogueLoad::Unreadable) {
                    const QHash<int, std::pair<QString, QString>> edited = editedCacheRows(stored, m_texts.catalogue);
                    if (!edited.isEmpty()) {
                        replaceTitlesAndAddresses(m_texts.catalogue, edited);
                        m_ui.catalogueRowsChanged(edited);
                    }
                    if (restoreAddedCacheRows(stored, m_texts.catalogue) > 0)
                        m_ui.showLoadedCatalogue(m_texts.catalogue);
                    restoreMarks(rememberMarks(stored));
                }
                // What came back is what the file holds.
                m_texts.catalogue.changed = false;
            }
            ++m_state.catalogueGeneration;
        }
        if (cacheView) {
            m_ui.showCounts();
            return;
        }
    }
    m_ui.showCounts();
    for (const QString& path : std::as_const(m_texts.scan.leftOut))
        m_ui.appendStatusLine(QStringLiteral("扱えない名前のため除外: ") + path);
}

void Refresh::walkViewFolder() {
    // A refresh walks the folder again: the walk replaces the scan lists, which go aside.
    keepScan(m_folders.freshAssemblyRequest ? ScanKeeping::Move : ScanKeeping::Copy);
    FolderScanner scanner(m_folders, m_texts, m_settings, m_ui);
    if (!scanner.scanViewFolder()) {
        // The folder cannot be listed: nothing of the previous folder stays under its name.
        m_texts.scan.clear();
        m_texts.scan.changed = false;
        m_texts.catalogue.clear();
        m_texts.catalogue.rowText = QString(NUL);
        m_texts.catalogue.changed = false;
        ++m_state.catalogueGeneration;
        m_ui.clearPageGrid();
        return;
    }
    if (!walkStopped())
        loadCatalogueOrAssemble();
}

void Refresh::BuildTitleCache() {
    m_ui.setFolderControlsEnabled(false);
    // Within a long command the window is busy already; it stays so until the command ends.
    const bool wasBusy = m_busy.busy;
    m_busy.busy = true;
    bool failed = false;
    try {
        // The catalogue as it stands now, shared: window messages that change the catalogue
        // meanwhile leave this copy as it is.
        const QString rowText = m_texts.catalogue.rowText;
        const QList<qint32> serials = m_texts.catalogue.fileSerials;
        const ScanList& scan = m_texts.scan.scanList;
        TitleCache& titles = m_texts.titleCache;
        // Whether the title cache holds each file: one lookup per file in the order of the scan
        // list, where rows name their files in an order of their own (and some files twice).
        ScanKnown known(scan, titles);
        const int generation = m_state.catalogueGeneration;
        // Within a build the window goes on showing the count, row by row; a stop is not
        // honoured any more, as the catalogue's list files are written already.
        util::LongWork* work = m_ui.longWork();
        const util::WorkScope count(work, QString(), serials.size());
        int row = 0;
        forEachRow(rowText, [&](const RowCells& cells) {
            const int r = row++;
            if (work && r % util::WorkScope::StepsPerCheck == 0)
                work->workStep(r);
            if (!cells.hasCellSeparator || r >= serials.size())
                return true;
            const int file = scan.indexOfSerial(serials.at(r));
            if (file < 0 || known.holds(file))
                return true;
            const QString path = relativePath(scan.pathAt(file));
            known.setHeld(file);
            // Window messages may have given the file its record meanwhile.
            if (path.isEmpty() || !titles.appendIfNew(path, trimBlanks(cells.title)))
                return true;
            yieldToEvents();
            // Another catalogue took this one's place meanwhile.
            return m_state.catalogueGeneration == generation;
        });
        const QString titleFolder =
            m_state.titleCacheFolder.isEmpty() ? m_folders.viewFolder : m_state.titleCacheFolder;
        // The assembly that came before wrote the folder scan file; it is written here only when
        // that write failed or the lists changed since.
        if (m_texts.scan.changed)
            failed =
                !saveFolderScanFile(m_folders.programFolder, m_folders.viewFolder, m_texts.listStamp, m_texts.scan);
        failed = !saveUrlList() || failed;
        titles.setChanged(true);
        failed = !saveTitleCacheFile(m_folders.programFolder, titleFolder, titles) || failed;
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    if (failed)
        m_ui.beep();
    m_busy.busy = wasBusy;
    if (m_busy.closeRequested) {
        // The command around the build carries the close out when it ends.
        if (!wasBusy)
            m_ui.deferredCloseDue();
        return;
    }
    m_ui.setFolderControlsEnabled(true);
    m_ui.setWindowEnabled(true);
}

void Refresh::RefreshCommand() {
    m_ui.setRefreshMenusEnabled(false);
    flushRowChanges();

    const QList<RememberedMark> marks = rememberMarks(m_texts.catalogue);
    const bool wasRunning = m_state.dailySearchRunning;

    SaveChangedLists();
    // The catalogue list file stays until the new catalogue replaces it: the walk makes the
    // catalogue be assembled afresh, and a stopped refresh leaves every list file as it was.
    const bool built = runBuild(BuildKind::Rebuild, [this] {
        m_texts.urlList.resetMarks();
        m_folders.freshAssemblyRequest = true;
        showViewFolder(m_folders.viewFolder);
    });
    if (built) {
        restoreMarks(marks);
        DailySearch();
    }
    if (wasRunning)
        m_state.dailySearchStopRequest = true;
    m_ui.setRefreshMenusEnabled(true);
}

std::optional<std::vector<Refresh::NewAddress>> Refresh::recordsWithNewAddress() {
    const CacheIndexList& index = m_texts.scan.cacheIndex;
    const ScanList& scan = m_texts.scan.scanList;
    std::vector<NewAddress> found;
    std::vector<bool> taken(size_t(scan.size()), false);
    for (int i : recordsOfUntiedFiles(index, scan)) {
        yieldToEvents();
        if (m_state.dailySearchStopRequest)
            return std::nullopt;
        const QString& address = index.addressAt(i);
        // The files of a "Content.IE5" cache take their addresses from the assembly, exactly as
        // their records hold them; these rules are the IE3 cache's.
        if (inIe5Cache(index.pathAt(i)))
            continue;
        if (!address.contains(u'?') && m_texts.urlList.indexOfAddress(address) < 0) {
            // The file of the record is the first of the scan list with its path.
            const int file = scan.indexOfPath(index.pathAt(i));
            if (file >= 0 && scan.urlNumberAt(file) == 0) {
                found.push_back({i, file});
                // A file named by several records is read once: the first record ties it.
                if (!taken[size_t(file)]) {
                    taken[size_t(file)] = true;
                    found.back().firstOfFile = true;
                }
            }
        }
    }
    return found;
}

void Refresh::DailySearch() {
    m_state.dailySearchRunning = true;
    m_state.dailySearchStopRequest = false;
    m_sinceFlush.start();
    bool catalogueChanged = false;
    bool urlsChanged = false;

    // The search reads the title of nearly every file it looks at: the records that may give a
    // file its address are found first, without reading anything, and their files' titles are
    // read ahead on a few threads in the order the search takes them.
    std::optional<std::vector<NewAddress>> records = recordsWithNewAddress();
    if (!records) {
        flushRowChanges();
        return;
    }
    {
        QStringList paths;
        for (const NewAddress& r : *records) {
            if (!r.firstOfFile)
                continue;
            paths.append(relativePath(m_texts.scan.scanList.pathAt(r.file)));
        }
        if (!paths.isEmpty())
            m_texts.titleCache.setReadAhead(
                std::make_shared<TitleReadAhead>(m_folders, std::move(paths), TitleReadThreads));
    }
    struct ReadAheadScope {
        TitleCache& titles;
        ~ReadAheadScope() { titles.clearReadAhead(); }
    } readAhead{m_texts.titleCache};

    int generation = m_state.catalogueGeneration;
    std::optional<RowsBySerial> serialRows(m_texts.catalogue);
    for (const NewAddress& candidate : *records) {
        if (m_state.dailySearchStopRequest) {
            flushRowChanges();
            return;
        }
        if (m_state.catalogueGeneration != generation) {
            generation = m_state.catalogueGeneration;
            serialRows.emplace(m_texts.catalogue);
        }
        // Window messages ran since the first pass: what the record asks is checked again.
        if (candidate.record >= m_texts.scan.cacheIndex.size())
            continue;
        const CacheIndexRecord record = m_texts.scan.cacheIndex.at(candidate.record);
        UrlList& urls = m_texts.urlList;
        if (!record.address.contains(u'?') && urls.indexOfAddress(record.address) < 0) {
            // The file of the index entry, by its whole relative path.
            ScanList& scan = m_texts.scan.scanList;
            const int file = scan.indexOfPath(record.path);
            if (file >= 0 && scan.urlNumberAt(file) == 0) {
                const QString path = scan.pathAt(file); // as stored on disk
                const QString title = ReadTitle(m_folders, m_texts.titleCache, path);
                if (!title.isEmpty()) {
                    QString address = record.address;
                    if (address.endsWith(u'/') && !address.right(5).contains(QLatin1String("htm"))) {
                        // The address takes the name of the file the index names.
                        const QString extended = address + savedFileName(record.path);
                        if (urls.indexOfAddress(extended) < 0)
                            address = extended;
                    }
                    const int added = urls.append(title, address, u'1');
                    scan.setUrlNumber(file, urls.number(added));
                    m_texts.scan.changed = true;
                    urlsChanged = true;
                    for (const auto& [serial, row] : serialRows->rowsOf(scan.serialAt(file))) {
                        m_pendingRows.insert(row, {title, address});
                        catalogueChanged = true;
                    }
                }
            }
        }
        yieldToEvents();
    }
    // The records, the titles read ahead and the rows by serial have done their work: their room
    // goes before the rows take their new cells, which need room of their own (at a first start
    // of 200,000 pages, 20,000 rows' titles and addresses in both the catalogue and the list).
    // The texts of the catalogue and the list grow by pages of their own, which the room freed
    // here and by the build before cannot serve: that room goes back to the system first.
    m_texts.titleCache.clearReadAhead();
    serialRows.reset();
    records.reset();
    platform::returnFreeMemory();
    flushRowChanges();
    bool saved = true;
    if (catalogueChanged && m_texts.catalogue.changed && !m_state.allAddresses)
        saved = saveCatalogueListFile(m_folders.programFolder, m_folders.viewFolder, m_texts.catalogue,
                                      m_texts.scan.scanList);
    if (urlsChanged) {
        // The new ties live in the scan file, the new addresses in the URL list file.
        saved =
            saveFolderScanFile(m_folders.programFolder, m_folders.viewFolder, m_texts.listStamp, m_texts.scan) && saved;
        saved = saveUrlList() && saved;
    }
    m_state.dailySearchRunning = false;
    // The day's stamp says the search is done: it is written only once what it found is on disk.
    if (saved && m_texts.scan.cacheIndex.textLength() >= 2)
        m_settings.writeText(settings::keys::LastAppend, platform::todayText());
}

void Refresh::SwitchAllAddresses() {
    requestDailySearchStop();
    SaveChangedLists();
    runBuild(BuildKind::Rebuild, [this] {
        m_state.allAddresses = !m_state.allAddresses;
        m_ui.allAddressesModeChanged(m_state.allAddresses);
        assemble();
    });
}

void Refresh::OptionsChanged(const QString& viewFolder, const QString& historyFolder, const QString& backupFolder) {
    if (viewFolder != m_folders.viewFolder) {
        m_ui.processEvents();
        SaveChangedLists();
        m_folders.viewFolder = viewFolder;
        m_folders.historyFolder = historyFolder;
        showViewFolder(viewFolder);
    } else if (historyFolder != m_folders.historyFolder) {
        m_ui.processEvents();
        SaveChangedLists();
        m_folders.historyFolder = historyFolder;
        requestDailySearchStop();
        runBuild(BuildKind::Rebuild, [this] {
            keepScan(ScanKeeping::Copy);
            if (m_texts.scan.scanList.isEmpty())
                FolderScanner(m_folders, m_texts, m_settings, m_ui).scanViewFolder();
            if (walkStopped())
                return;
            if (m_state.allAddresses) {
                m_state.allAddresses = false;
                m_ui.allAddressesModeChanged(false);
            }
            if (assemble())
                BuildTitleCache();
        });
    }
    m_folders.backupFolder = backupFolder;
    m_ui.focusPageGrid();
}

} // namespace catalogue
