#include "catalogue/Refresh.h"

#include "catalogue/AssemblyUi.h"
#include "catalogue/CatalogueRows.h"
#include "catalogue/CatalogueTexts.h"
#include "catalogue/FolderScanner.h"
#include "catalogue/FolderState.h"
#include "catalogue/Ie5Index.h"
#include "catalogue/ListFiles.h"
#include "catalogue/RefreshHost.h"
#include "catalogue/Separators.h"
#include "catalogue/TitleReader.h"
#include "platform/SystemTime.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"
#include "util/Paths.h"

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

// Catalogue rows by file serial.
QHash<qint32, QList<int>> rowsBySerial(const Catalogue& catalogue) {
    QHash<qint32, QList<int>> rows;
    const int count = catalogue.rowCount();
    for (int r = 0; r < count && r < catalogue.fileSerials.size(); ++r)
        rows[catalogue.fileSerials.at(r)].append(r);
    return rows;
}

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

Refresh::Refresh(FolderState& folders, CatalogueTexts& texts, const settings::SettingsStore& settings, AssemblyUi& ui,
                 RefreshHost& host, BusyFlags busy)
    : m_folders(folders), m_texts(texts), m_settings(settings), m_ui(ui), m_host(host), m_busy(busy),
      m_assembly(folders, texts, settings, ui, m_state) {}

void Refresh::loadLists(bool readNewUrl) {
    loadUrlList(m_texts, m_folders.programFolder, m_folders.historyFolder);
    if (readNewUrl) {
        deleteCatalogueListFile(m_folders.programFolder, m_folders.viewFolder);
        m_folders.freshAssemblyRequest = true;
    }
    m_texts.urlList.resetMarks();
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
    // Writing the pending row changes costs a pass over the row text, so the gap between two
    // yields is kept at least five times that cost: the passes stay a fifth of the work
    // however large the catalogue is.
    const qint64 gap = std::max<qint64>(m_state.yieldIntervalMs, 5 * m_lastFlushMs);
    if (m_sinceYield.isValid() && m_sinceYield.elapsed() < gap)
        return;
    // Whatever runs meanwhile sees the catalogue with every change made so far.
    QElapsedTimer flush;
    flush.start();
    flushRowChanges();
    m_lastFlushMs = flush.elapsed();
    m_ui.processEvents();
    m_sinceYield.start();
}

void Refresh::flushRowChanges() {
    if (m_pendingRows.isEmpty())
        return;
    replaceTitlesAndAddresses(m_texts.catalogue, m_pendingRows);
    m_texts.catalogue.changed = true;
    QList<int> rows = m_pendingRows.keys();
    std::sort(rows.begin(), rows.end());
    m_pendingRows.clear();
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
    if (!saveUrlListFile(m_folders.programFolder, m_texts.listStamp, m_folders.historyFolder, m_texts.urlList))
        return false;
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
    if (m_assembly.AssembleCatalogue())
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
        FolderScanner scanner(m_folders, m_texts, m_settings, m_ui);
        if (scanner.scanViewFolder()) {
            loadCatalogueOrAssemble();
        } else {
            // The folder cannot be listed: nothing of the previous folder stays under its name.
            m_texts.scan.clear();
            m_texts.scan.changed = false;
            m_texts.catalogue.clear();
            m_texts.catalogue.rowText = QString(NUL);
            m_texts.catalogue.changed = false;
            ++m_state.catalogueGeneration;
            m_ui.clearPageGrid();
        }
    }
    m_ui.showCounts();
    for (const QString& path : std::as_const(m_texts.scan.leftOut))
        m_ui.appendStatusLine(QStringLiteral("扱えない名前のため除外: ") + path);
}

void Refresh::BuildTitleCache() {
    m_ui.setFolderControlsEnabled(false);
    m_busy.busy = true;
    bool failed = false;
    try {
        // The rows' files and titles, taken before any window message can change the catalogue.
        QList<std::pair<qint32, QString>> rows;
        {
            const QList<RowCells> cells = splitRows(m_texts.catalogue.rowText);
            const int count = std::min<int>(int(cells.size()), int(m_texts.catalogue.fileSerials.size()));
            rows.reserve(count);
            for (int r = 0; r < count; ++r) {
                if (cells.at(r).hasCellSeparator)
                    rows.append({m_texts.catalogue.fileSerials.at(r), trimBlanks(cells.at(r).title)});
            }
        }
        const int generation = m_state.catalogueGeneration;
        TitleCache& titles = m_texts.titleCache;
        for (const auto& [serial, title] : rows) {
            const QString path = m_texts.scan.scanList.relativePathOfSerial(serial);
            if (path.isEmpty() || titles.contains(path))
                continue;
            titles.append(path, title);
            yieldToEvents();
            if (m_state.catalogueGeneration != generation)
                break; // another catalogue took this one's place meanwhile
        }
        const QString titleFolder =
            m_state.titleCacheFolder.isEmpty() ? m_folders.viewFolder : m_state.titleCacheFolder;
        failed = !saveFolderScanFile(m_folders.programFolder, m_folders.viewFolder, m_texts.listStamp, m_texts.scan);
        failed = !saveUrlList() || failed;
        titles.setChanged(true);
        failed = !saveTitleCacheFile(m_folders.programFolder, titleFolder, titles) || failed;
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    if (failed)
        m_ui.beep();
    m_busy.busy = false;
    if (m_busy.closeRequested) {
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
    m_texts.urlList.resetMarks();
    deleteCatalogueListFile(m_folders.programFolder, m_folders.viewFolder);
    m_folders.freshAssemblyRequest = true;
    m_host.fillViewFolders(m_folders.viewFolder);

    restoreMarks(marks);

    DailySearch();
    if (wasRunning)
        m_state.dailySearchStopRequest = true;
    m_ui.setRefreshMenusEnabled(true);
}

void Refresh::DailySearch() {
    m_state.dailySearchRunning = true;
    m_state.dailySearchStopRequest = false;
    bool catalogueChanged = false;
    bool urlsChanged = false;
    int generation = m_state.catalogueGeneration;
    QHash<qint32, QList<int>> serialRows = rowsBySerial(m_texts.catalogue);

    for (int i = 0; i < m_texts.scan.cacheIndex.size(); ++i) {
        if (m_state.dailySearchStopRequest) {
            flushRowChanges();
            return;
        }
        if (m_state.catalogueGeneration != generation) {
            generation = m_state.catalogueGeneration;
            serialRows = rowsBySerial(m_texts.catalogue);
        }
        const CacheIndexRecord record = m_texts.scan.cacheIndex.at(i);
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
                        // A file of the Content.IE5 cache without the number the cache added.
                        const QString extended = address + savedFileName(record.path);
                        if (urls.indexOfAddress(extended) < 0)
                            address = extended;
                    }
                    const int added = urls.append(title, address, u'1');
                    scan.setUrlNumber(file, urls.at(added).number);
                    m_texts.scan.changed = true;
                    urlsChanged = true;
                    const auto rows = serialRows.constFind(scan.serialAt(file));
                    if (rows != serialRows.cend()) {
                        for (int r : *rows)
                            m_pendingRows.insert(r, {title, address});
                        catalogueChanged = true;
                    }
                }
            }
        }
        yieldToEvents();
    }
    flushRowChanges();
    bool saved = true;
    if (catalogueChanged && m_texts.catalogue.changed && !m_state.allAddresses)
        saved = saveCatalogueListFile(m_folders.programFolder, m_folders.viewFolder, m_texts.catalogue,
                                      m_texts.scan.scanList);
    if (urlsChanged) {
        // The new ties live in the scan file, the new addresses in the URL list file.
        saved = saveFolderScanFile(m_folders.programFolder, m_folders.viewFolder, m_texts.listStamp, m_texts.scan) &&
                saved;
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
    m_state.allAddresses = !m_state.allAddresses;
    m_ui.allAddressesModeChanged(m_state.allAddresses);
    m_assembly.AssembleCatalogue();
}

void Refresh::OptionsChanged(const QString& viewFolder, const QString& historyFolder, const QString& backupFolder) {
    if (viewFolder != m_folders.viewFolder) {
        m_ui.processEvents();
        SaveChangedLists();
        m_folders.viewFolder = viewFolder;
        m_folders.historyFolder = historyFolder;
        m_host.fillViewFolders(viewFolder);
    } else if (historyFolder != m_folders.historyFolder) {
        m_ui.processEvents();
        SaveChangedLists();
        m_folders.historyFolder = historyFolder;
        if (m_texts.scan.scanList.isEmpty())
            FolderScanner(m_folders, m_texts, m_settings, m_ui).scanViewFolder();
        if (m_state.allAddresses) {
            m_state.allAddresses = false;
            m_ui.allAddressesModeChanged(false);
        }
        requestDailySearchStop();
        if (m_assembly.AssembleCatalogue())
            BuildTitleCache();
    }
    m_folders.backupFolder = backupFolder;
    m_ui.focusPageGrid();
}

} // namespace catalogue
