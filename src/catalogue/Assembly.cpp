#include "catalogue/Assembly.h"

#include "catalogue/AssemblyUi.h"
#include "catalogue/CacheIndexReader.h"
#include "catalogue/CatalogueTexts.h"
#include "catalogue/FolderState.h"
#include "catalogue/Ie5Index.h"
#include "catalogue/LevelTree.h"
#include "catalogue/ListFiles.h"
#include "catalogue/ProgressSteps.h"
#include "catalogue/RefreshState.h"
#include "catalogue/Separators.h"
#include "catalogue/TitleReadAhead.h"
#include "catalogue/TitleReader.h"
#include "platform/FileSystem.h"
#include "platform/TextCodec.h"
#include "util/DropMeanwhile.h"
#include "util/Files.h"
#include "util/Parallel.h"
#include "util/Paths.h"

#include <algorithm>

namespace catalogue {

namespace {

bool isHtmlExtension(const QString& ext) {
    return ext == QLatin1String("HTM") || ext == QLatin1String("HTML") || ext == QLatin1String("SHTML");
}

QString lastSegment(const QString& address) {
    return address.mid(address.lastIndexOf(u'/') + 1);
}

} // namespace

void loadViewTitleCache(const FolderState& folders, CatalogueTexts& texts, RefreshState& state) {
    if (texts.titleCache.isChanged() && !state.titleCacheFolder.isEmpty())
        saveTitleCacheFile(folders.programFolder, state.titleCacheFolder, texts.titleCache);
    // The cache held is the view folder's and what its file holds (read or written last, not
    // changed since): it stays, rather than being read again beside itself and the copy a
    // rebuild keeps of it (at 200,000 pages the top of a refresh's memory).
    if (state.titleCacheFolder == folders.viewFolder && !texts.titleCache.isChanged())
        return;
    std::optional<TitleCache> loaded = loadTitleCacheFile(folders.programFolder, folders.viewFolder);
    texts.titleCache = loaded ? std::move(*loaded) : TitleCache();
    texts.titleCache.setChanged(false);
    state.titleCacheFolder = folders.viewFolder;
}

Assembly::Assembly(FolderState& folders, CatalogueTexts& texts, settings::SettingsStore& settings, AssemblyUi& ui,
                   RefreshState& state)
    : m_folders(folders), m_texts(texts), m_settings(settings), m_ui(ui), m_state(state) {
    m_nextVirtual = m_folders.nextSerial;
}

Assembly::~Assembly() = default;

FileMatcher& Assembly::matcher() {
    if (!m_matcher)
        m_matcher = std::make_unique<FileMatcher>(m_folders, m_texts.scan.scanList, m_texts.titleCache);
    return *m_matcher;
}

MatchResult Assembly::MatchFile(const QString& address, const QString& title) {
    return matcher().MatchFile(address, title);
}

MatchResult Assembly::matchUnheld(const QString& address, const QString& title, qint32 recordNumber) {
    MatchResult m = MatchFile(address, title);
    // The search by name and title gives the last of several files with the same name and
    // title, which may be the file of another address: one tied to it, or one the cache index
    // names for it. It stays that address's, so that no file is listed twice and the other
    // address keeps its file.
    if (!m.found())
        return m;
    const ScanList& scan = m_texts.scan.scanList;
    const qint32 held = scan.urlNumberAt(m.scanIndex);
    if (held != 0 && held != recordNumber && m_texts.urlList.indexOfNumber(held) >= 0)
        return MatchResult();
    // A file the address's own cache index record names is that address's. Otherwise it must be
    // a file the cache index names for no address at all; that is asked of the shared
    // image-name index, whose table of the cache index's paths costs 4 bytes a record.
    const QString path = scan.pathAt(m.scanIndex).toLower();
    const CacheIndexList& index = m_texts.scan.cacheIndex;
    const int entry = index.indexOfAddress(address.toLower());
    if (entry >= 0 && index.pathAt(entry) == path)
        return m;
    return namedByCacheIndex(m.scanIndex) ? MatchResult() : m;
}

bool Assembly::namedByCacheIndex(int scanIndex) {
    const ScanList& scan = m_texts.scan.scanList;
    const CacheIndexList& index = m_texts.scan.cacheIndex;
    const ImageNameIndex& names = m_texts.scan.imageNames();
    if (m_namedFiles.generation != index.generation() || m_namedFiles.scanSize != scan.size()) {
        // The assembly asks this of nearly every file, and each answer is a binary search of the
        // cache index's paths, a wait on memory at each step: the answers for every file are
        // found at the first question, on a few threads, each over its share of the scan list.
        // The first lookup builds the table of paths, before the threads share it.
        names.cacheRecordOfPath(QString());
        const int count = scan.size();
        m_namedFiles.named.assign(size_t(count), 0);
        const int parts = std::clamp(count / 16384, 1, 8);
        const int share = (count + parts - 1) / parts;
        util::runInParallel(parts, parts, [&](qsizetype part) {
            const int end = std::min(count, int(part + 1) * share);
            for (int i = int(part) * share; i < end; ++i)
                m_namedFiles.named[size_t(i)] = names.cacheRecordOfPath(scan.pathAt(i)) >= 0;
        });
        m_namedFiles.generation = index.generation();
        m_namedFiles.scanSize = count;
    }
    return size_t(scanIndex) < m_namedFiles.named.size() && m_namedFiles.named[size_t(scanIndex)];
}

void Assembly::tie(int scanIndex, qint32 recordNumber) {
    ScanList& scan = m_texts.scan.scanList;
    if (scanIndex < 0 || scan.urlNumberAt(scanIndex) == recordNumber)
        return;
    scan.setUrlNumber(scanIndex, recordNumber);
    m_texts.scan.changed = true;
}

bool Assembly::AssembleCatalogue() {
    // Only a browser cache needs the history folder: a folder of saved pages is listed from its
    // own files, and without a history folder the history pass is left out.
    const bool historyUsable = !m_folders.historyFolder.isEmpty() && util::FolderExists(m_folders.historyFolder);
    if (!historyUsable && m_folders.cacheView) {
        m_ui.showMessage(QStringLiteral("オプション設定で、「履歴を残すフォルダー」を指定して下さい"));
        return false;
    }
    m_ui.setBusyPointer(true);
    loadViewTitleCache(m_folders, m_texts, m_state);
    // The titles read ahead serve this assembly only, however it ends: a later reading of a
    // file reads the file as it is then.
    struct ReadAheadScope {
        TitleCache& titles;
        ~ReadAheadScope() { titles.clearReadAhead(); }
    } readAhead{m_texts.titleCache};
    readUncachedTitlesAhead();
    m_ui.resetSortModes();

    m_ui.setWindowEnabled(false);
    m_ui.setCommandButtonsVisible(false);
    m_state.assemblyRunning = true;
    m_ui.progressFrame();
    m_ui.clearPageGrid();
    m_sorted.clear();
    m_shortcuts.clear();
    m_matcher.reset();
    m_namedFiles = NamedFiles();
    m_nextVirtual = m_folders.nextSerial;
    m_texts.urlList.resetMarks();

    if (historyUsable && m_texts.storedHistoryFolder != m_folders.historyFolder) {
        if (!m_state.historyIndexChanged)
            m_state.historyIndexChanged =
                HistoryIndexChanged(m_folders.historyFolder, m_settings, &m_state.pendingHistoryStamps);
        if (m_state.historyIndexChanged) {
            historyPass();
            m_texts.storedHistoryFolder = m_folders.historyFolder;
            m_texts.urlList.setChanged(true);
        }
    }

    if (m_state.buildStopped)
        return abandon();
    if (m_folders.cacheView)
        placeCacheAddresses();
    else
        placeSavedPages();
    if (m_state.buildStopped)
        return abandon();
    m_ui.appendStatusLine(QStringLiteral("URL ソート中"));
    selectAddresses();
    m_shortcuts.clear();
    if (m_state.buildStopped)
        return abandon();
    dropMatcherMeanwhile();
    // Most titles read ahead have been taken by now: only those still to come are carried
    // into the rows.
    m_texts.titleCache.dropTakenReadAhead();

    LevelTree tree(m_folders, m_texts, m_ui, m_state, m_sorted);
    tree.BuildRows();
    if (!m_state.buildStopped)
        tree.AppendOtherPages();
    if (m_state.buildStopped)
        return abandon();
    // Every phase that takes titles has run: the titles not taken and the pool's index of
    // paths go before the catalogue is shown and written.
    m_texts.titleCache.clearReadAhead();
    tree.FinishAssembly();
    return true;
}

bool Assembly::abandon() {
    // A stop ended a phase early: the rows built so far go and nothing is written. The catalogue
    // in place is still the one before the assembly; the build that ran the assembly puts back
    // the lists the phases changed.
    m_sorted.clear();
    m_shortcuts.clear();
    dropMatcherMeanwhile();
    m_ui.progressErase();
    m_ui.setBusyPointer(false);
    m_ui.setCommandButtonsVisible(true);
    m_ui.setWindowEnabled(true);
    m_state.assemblyRunning = false;
    return false;
}

void Assembly::dropMatcherMeanwhile() {
    // The rows are built from the sorted addresses alone. Letting the matcher's name index and
    // title groups go (hundreds of thousands of small blocks at 200,000 pages) takes a while:
    // it is done on another thread while the rows are built. Its room goes back to the system
    // there too: the row threads allocate from heaps of their own and could not reuse it, so
    // it would otherwise stay resident beside the rows (about 30 MB at 200,000 pages).
    if (m_matcher)
        m_dropping = util::dropMeanwhile(std::move(m_matcher));
}

void Assembly::readUncachedTitlesAhead() {
    // The phases read the title of nearly every file the title cache does not know yet, one
    // file at a time; reading them ahead on a few threads overlaps the reads with each other
    // and with the phases. The titles still enter the cache when the phases ask for them.
    const ScanList& scan = m_texts.scan.scanList;
    QStringList paths;
    std::vector<int> records;
    paths.reserve(scan.size());
    records.reserve(size_t(scan.size()));
    // An empty cache (the first assembly of a folder) holds none of them.
    const bool cacheEmpty = m_texts.titleCache.isEmpty();
    for (int i = 0; i < scan.size(); ++i) {
        const QString stored = scan.pathAt(i);
        QString path = stored.startsWith(u'\\') ? stored.mid(1) : stored;
        if (cacheEmpty || !m_texts.titleCache.contains(path)) {
            paths.append(std::move(path));
            records.push_back(i);
        }
    }
    // Nearly every title read ahead enters the cache.
    m_texts.titleCache.reserveMore(paths.size());
    if (!paths.isEmpty())
        m_texts.titleCache.setReadAhead(
            std::make_shared<TitleReadAhead>(m_folders, std::move(paths), std::move(records), TitleReadThreads));
}

void Assembly::historyPass() {
    UrlList& urls = m_texts.urlList;
    const ScanList& scan = m_texts.scan.scanList;
    m_ui.appendStatusLine(urls.isEmpty() ? QStringLiteral("URL キャッシュ作成中")
                                         : QStringLiteral("追加されたURLを検索中"));
    // The scan list's names are indexed on another thread while the history index is read;
    // the pass waits for the index before its first tie changes the scan list.
    matcher().prepareNames();
    HistoryRecordList records;
    for (const QString& file : historyIndexFiles(m_folders.historyFolder))
        records += HistoryRecords(file, &m_ui);
    matcher().names();
    // A first pass adds a record for nearly every address of the history index.
    urls.reserve(records.size());
    ProgressSteps progress(m_ui, m_state, records.size());
    // A read of the history index that was stopped gave no records: the stop is seen here.
    if (!progress.at(0))
        return;
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (!progress.at(i))
            return;
        records.dropBefore(i);
        const HistoryRecord h = records.at(i);
        int record = urls.indexOfAddress(h.address);
        if (record >= 0) {
            if (urls.secondMark(record) != u' ')
                continue;
            urls.setMarks(record, u'1', u'1');
            if (scan.indexOfUrlNumber(urls.number(record)) < 0) {
                MatchResult m = matchUnheld(h.address, urls.title(record), urls.number(record));
                if (!m.found()) {
                    m = matchUnheld(h.address, h.title, urls.number(record));
                    if (m.found() && !m.fileTitle.isEmpty())
                        urls.setTitle(record, m.fileTitle);
                }
                tie(m.scanIndex, urls.number(record));
            }
        } else {
            QString title = h.title;
            MatchResult m;
            if (h.from256) {
                m = matchUnheld(h.address, h.title, 0);
                if (m.found() && !m.fileTitle.isEmpty())
                    title = m.fileTitle;
            }
            record = urls.append(title, h.address, u'1');
            tie(m.scanIndex, urls.number(record));
        }
        PlaceAddress(urls.title(record), h.address, record, h.exact ? AddressRule::Exact : AddressRule::Ie3);
    }
    placeShortcuts();
}

void Assembly::placeShortcuts() {
    UrlList& urls = m_texts.urlList;
    const ScanList& scan = m_texts.scan.scanList;
    m_shortcuts.clear();
    for (const platform::FindEntry& e :
         platform::findFiles(util::JoinPath(m_folders.historyFolder, QStringLiteral("*.URL")))) {
        if (!e.isFolder() && e.size != 0 && e.name.size() >= 4)
            m_shortcuts.append(e.name.left(e.name.size() - 4));
    }
    for (const QString& name : std::as_const(m_shortcuts)) {
        if (name.toLower().startsWith(QLatin1String("document moved")))
            continue;
        QString address;
        QString title = name;
        int record = urls.indexOfTitle(name);
        if (record >= 0) {
            address = urls.address(record);
            if (scan.indexOfUrlNumber(urls.number(record)) < 0)
                tie(matchUnheld(address, name, urls.number(record)).scanIndex, urls.number(record));
        } else {
            const QString file = util::JoinPath(m_folders.historyFolder, name + QStringLiteral(".URL"));
            const QString text =
                platform::decodeForeign(platform::readFileHead(file, 8192).value_or(QByteArray())).text;
            const qsizetype url = text.indexOf(QLatin1String("URL="));
            if (url >= 0) {
                if (text.mid(url + 4, 4).toLower() != QLatin1String("http"))
                    continue;
                // The address follows "http://"; any other scheme ("https://") stays in front of
                // the address, as addresses are stored.
                const bool plain = text.mid(url + 4, 7).toLower() == QLatin1String("http://");
                const qsizetype from = url + (plain ? 11 : 4);
                // A shortcut written with LF line ends ends its address at the LF as well.
                qsizetype end = text.indexOf(u'\r', from);
                const qsizetype lf = text.indexOf(u'\n', from);
                if (lf >= 0 && (end < 0 || lf < end))
                    end = lf;
                if (end < 0)
                    end = text.indexOf(QChar(0), from);
                if (end < 0)
                    end = text.size();
                address = from < end ? text.mid(from, end - from) : QString();
            }
            const MatchResult m = matchUnheld(address, name, 0);
            if (m.found() && !m.fileTitle.isEmpty() && m.fileTitle != name)
                title = m.fileTitle;
            record = urls.append(title, address, u'1');
            tie(m.scanIndex, urls.number(record));
        }
        if (!address.isEmpty())
            PlaceAddress(urls.title(record), address, record);
    }
}

int Assembly::fileOfRecord(int record, const QString& address) {
    // A file tied to the record; else the cache file the index names for the address.
    const ScanList& scan = m_texts.scan.scanList;
    const qint32 number = m_texts.urlList.number(record);
    int file = scan.indexOfUrlNumber(number);
    if (file >= 0)
        return file;
    const int entry = m_texts.scan.cacheIndex.indexOfAddress(address.toLower());
    if (entry >= 0) {
        file = scan.indexOfPath(m_texts.scan.cacheIndex.pathAt(entry));
        if (file >= 0)
            tie(file, number);
    }
    return file;
}

void Assembly::placeCacheAddresses() {
    UrlList& urls = m_texts.urlList;
    const ScanList& scan = m_texts.scan.scanList;
    ProgressSteps progress(m_ui, m_state, m_texts.scan.exactAddresses.size());
    qsizetype done = 0;
    for (const CacheAddress& c : std::as_const(m_texts.scan.exactAddresses)) {
        if (!progress.at(done++))
            return;
        const int file = scan.indexOfPath(c.path);
        if (file < 0 || scan.urlNumberAt(file) != 0)
            continue;
        int record = urls.indexOfAddress(c.address);
        if (record < 0) {
            const QString stored = scan.pathAt(file);
            const QString path = stored.startsWith(u'\\') ? stored.mid(1) : stored;
            record = urls.append(TitleOf(m_folders, m_texts.titleCache, path, file), c.address, u' ');
        }
        tie(file, urls.number(record));
    }
    // The cache's files lie in its subfolders: "Content.IE5\<subfolder>\<name>".
    const QString cacheFolder = Ie5ContentFolder + u'\\';
    for (int i = 0; i < scan.size(); ++i) {
        const qint32 number = scan.urlNumberAt(i);
        if (number == 0 || !scan.pathAt(i).startsWith(cacheFolder, Qt::CaseInsensitive))
            continue;
        const int record = urls.indexOfNumber(number);
        // A record the history placed already has its row.
        if (record < 0 || urls.secondMark(record) == u'2')
            continue;
        m_sorted.add(urls.address(record), scan.serialAt(i));
        urls.setMarks(record, urls.firstMark(record), u'2');
    }
}

void Assembly::PlaceAddress(const QString& title, const QString& address, int record, AddressRule rule) {
    UrlList& urls = m_texts.urlList;
    if (rule == AddressRule::Exact) {
        // The address as the record holds it: its file is the one tied to it or the one the
        // cache index names for it, else the one its name and title find.
        int file = fileOfRecord(record, address);
        if (file < 0) {
            const MatchResult m = matchUnheld(address, title, urls.number(record));
            if (m.found()) {
                file = m.scanIndex;
                tie(file, urls.number(record));
            }
        }
        if (urls.secondMark(record) == u'2')
            return;
        qint32 serial;
        QString placed = address;
        if (file >= 0) {
            serial = m_texts.scan.scanList.serialAt(file);
        } else if (m_state.allAddresses) {
            serial = m_nextVirtual++;
            placed = util::StripTrailing(placed, u'/');
        } else {
            return;
        }
        urls.setMarks(record, urls.firstMark(record), u'2');
        m_sorted.add(placed, serial);
        return;
    }
    QString placed = address;
    // A record that is extended to another known address continues as that record; the
    // extended address always has an extension, so this ends after one step in practice.
    for (int round = 0; round < 8; ++round) {
        const QString segment = lastSegment(placed);
        QString ext = util::ExtensionOf(segment);
        bool noFile = false;
        if (segment.isEmpty() || ext.isEmpty()) {
            if (placed.contains(u'?'))
                return;
            const std::optional<ScanNameIndex::HtmlFile> html = matcher().names().htmlFileOf(segment);
            if (!html) {
                noFile = true;
            } else {
                const QString extended = placed + html->rest;
                const int other = urls.indexOfAddress(extended);
                placed = extended;
                if (other >= 0 && other != record) {
                    urls.setMarks(record, urls.firstMark(record), u'2');
                    record = other;
                    continue;
                }
                ext = util::ExtensionOf(lastSegment(placed));
            }
        }
        int file = -1;
        if (!noFile) {
            if (!isHtmlExtension(ext))
                return;
            file = fileOfRecord(record, placed);
            if (file < 0) {
                const MatchResult m = matchUnheld(placed, title, urls.number(record));
                if (m.found()) {
                    file = m.scanIndex;
                    tie(file, urls.number(record));
                }
            }
        }
        qint32 serial;
        if (file < 0) {
            if (!m_state.allAddresses || urls.secondMark(record) == u'2')
                return;
            serial = m_nextVirtual++;
            placed = util::StripTrailing(placed, u'/');
        } else {
            serial = m_texts.scan.scanList.serialAt(file);
        }
        if (urls.secondMark(record) == u'2')
            return;
        urls.setMarks(record, urls.firstMark(record), u'2');
        m_sorted.add(placed, serial);
        return;
    }
}

void Assembly::placeSavedPages() {
    UrlList& urls = m_texts.urlList;
    const ScanList& scan = m_texts.scan.scanList;
    // A page without an address is read for the one it names: the walk over a large folder
    // shows its count and can be stopped.
    ProgressSteps progress(m_ui, m_state, scan.size());
    for (int i = 0; i < scan.size(); ++i) {
        if (!progress.at(i))
            return;
        const ScanRecord& file = scan.at(i);
        const QString path = file.path.startsWith(u'\\') ? file.path.mid(1) : file.path;
        int record = file.urlNumber != 0 ? urls.indexOfNumber(file.urlNumber) : -1;
        if (record < 0) {
            // A file the user took off the list stays off it.
            const std::optional<QString> cached = m_texts.titleCache.cachedTitle(path);
            if (cached && cached->startsWith(sep::DEL))
                continue;
            const QString address = savedPageAddress(m_folders, path);
            if (address.isEmpty())
                continue;
            record = urls.indexOfAddress(address);
            if (record >= 0 && scan.indexOfUrlNumber(urls.number(record)) >= 0)
                continue; // another copy of the same page holds the address
            const QString title = TitleOf(m_folders, m_texts.titleCache, path, i);
            if (record < 0)
                record = urls.append(title, address, u'1');
            else if (!urls.hasTitle(record) && !title.isEmpty())
                urls.setTitle(record, title);
            tie(i, urls.number(record));
            urls.setMarks(record, u'1', urls.secondMark(record));
            urls.setChanged(true);
        }
        if (urls.secondMark(record) == u'2' || urls.origin(record) == u'2' || urls.title(record).startsWith(sep::DEL))
            continue;
        m_sorted.add(urls.address(record), file.serial);
        urls.setMarks(record, urls.firstMark(record), u'2');
    }
}

void Assembly::selectAddresses() {
    UrlList& urls = m_texts.urlList;
    ProgressSteps progress(m_ui, m_state, urls.size());
    for (int i = 0; i < urls.size(); ++i) {
        if (!progress.at(i))
            return;
        if (urls.secondMark(i) == u'2')
            continue;
        const QString address = urls.address(i);
        const QString ext = util::ExtensionOf(lastSegment(address));
        const bool handAdded = urls.origin(i) == u'1';
        qint32 serial = -1;
        if (isHtmlExtension(ext)) {
            int file = fileOfRecord(i, address);
            if (file < 0) {
                const MatchResult m = matchUnheld(address, urls.title(i), urls.number(i));
                if (m.count == 1) {
                    file = m.scanIndex;
                    tie(file, urls.number(i));
                }
            }
            if (file >= 0)
                serial = m_texts.scan.scanList.serialAt(file);
            else if (handAdded || m_state.allAddresses)
                serial = m_nextVirtual++;
            else
                continue;
        } else if (handAdded || (m_state.allAddresses && (ext.isEmpty() || ext == QLatin1String("COM")))) {
            serial = m_nextVirtual++;
        } else {
            continue;
        }
        m_sorted.add(address, serial);
        urls.setMarks(i, urls.firstMark(i), u'2');
    }
}

} // namespace catalogue
