#include "catalogue/FolderScanner.h"

#include "catalogue/CacheIndexReader.h"
#include "catalogue/CatalogueTexts.h"
#include "catalogue/CatalogueUi.h"
#include "catalogue/FolderState.h"
#include "catalogue/Ie5Index.h"
#include "catalogue/ListFiles.h"
#include "catalogue/SafeNames.h"
#include "platform/FileSystem.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"
#include "util/Files.h"
#include "util/ImageTypes.h"
#include "util/ReadAheadQueue.h"
#include "util/LongWork.h"
#include "util/Paths.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <future>
#include <mutex>
#include <thread>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

namespace catalogue {

namespace {

constexpr quint32 ScanningBackground = 0xC0FFFF;
// Cache folders are listed on at most this many threads, at most this many folders ahead of
// the walk.
constexpr int MaxListers = 4;
constexpr qsizetype ListedAhead = 8;

enum class FileKind { Page, Image, Other };

bool isPageExtension(const QString& ext) {
    static const QString pages = QStringLiteral("/HTM/HTML/SHTML/");
    return !ext.isEmpty() && pages.contains(u'/' + ext + u'/');
}

FileKind kindOf(const QString& name) {
    const QString ext = util::ExtensionOf(name);
    if (ext.isEmpty())
        return FileKind::Other;
    if (isPageExtension(ext))
        return FileKind::Page;
    return util::IsImageExtension(ext) ? FileKind::Image : FileKind::Other;
}

// Room for `serial` in the file-date array: grown by 100 elements at a time, as stored.
void makeRoom(QList<quint64>& dates, qint32 serial) {
    if (serial < dates.size())
        return;
    qsizetype size = dates.size();
    while (size <= serial)
        size += 100;
    if (dates.capacity() < size)
        dates.reserve(std::max(size, dates.capacity() * 2));
    dates.resize(size, 0);
}

// The IE5 index and, for each of its records that names a reachable file with an address, the
// file's lower-case path in the catalogue and the address: made on the reading thread, so that
// the walk's thread only matches them to the files it found.
struct Ie5Files {
    struct File {
        QString path;
        QString address;
        QString lowerAddress;
        quint64 secondaryTime = 0;
    };
    Ie5Index index; // its records are dropped once made into files
    QList<File> files;
};

Ie5Files readIe5Files(const QString& indexPath, const QString& contentName, const std::atomic<bool>& stop) {
    Ie5Files out;
    out.index = readIe5Index(indexPath, [&stop](qsizetype) { return !stop.load(); });
    out.files.reserve(out.index.records.size());
    for (Ie5Record& record : out.index.records) {
        // Each record's texts go as it is taken, so the files take their room.
        const Ie5Record r = std::exchange(record, Ie5Record());
        if (r.directory.isEmpty() || r.fileName.isEmpty() || !isIe5DirectoryName(r.directory))
            continue;
        QString address = ie5Address(r.location);
        // A name holding a separator, a drive or ".." would lead out of its cache subfolder.
        if (address.isEmpty() || !isReachableName(r.fileName))
            continue;
        QString lower = address.toLower();
        out.files.append({util::JoinPath(util::JoinPath(contentName, r.directory), r.fileName).toLower(),
                          std::move(address), std::move(lower), r.secondaryTime});
    }
    out.index.records = {};
    return out;
}

} // namespace

// Appends the records of the cache folders' index files to the cache index list on a thread of
// its own, in the order they are handed over, while the walk goes on: at 200,000 pages they are
// a third of the walk's own work. Nothing else touches the list until finish() has returned.
class CacheIndexAppender {
public:
    explicit CacheIndexAppender(CacheIndexList& list) : m_list(list) {
        try {
            m_thread = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            // No thread to be had: the records are appended as they are handed over.
        }
    }
    ~CacheIndexAppender() { stop(); }
    CacheIndexAppender(const CacheIndexAppender&) = delete;
    CacheIndexAppender& operator=(const CacheIndexAppender&) = delete;

    void add(CacheIndexFiles&& files) {
        if (!m_thread.joinable()) {
            appendCacheIndexFiles(files, m_list);
            return;
        }
        {
            const std::lock_guard<std::mutex> lock(m_lock);
            m_queue.push_back(std::move(files));
        }
        m_wake.notify_one();
    }
    // Returns once every record handed over is in the list; later ones are appended at once.
    // A failure of the thread (no memory left) is raised here.
    void finish() {
        stop();
        if (m_failure)
            std::rethrow_exception(std::exchange(m_failure, nullptr));
    }

private:
    void stop() {
        if (!m_thread.joinable())
            return;
        {
            const std::lock_guard<std::mutex> lock(m_lock);
            m_done = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    void run() {
        for (;;) {
            CacheIndexFiles files;
            {
                std::unique_lock<std::mutex> lock(m_lock);
                m_wake.wait(lock, [this] { return m_done || !m_queue.empty(); });
                if (m_queue.empty())
                    return;
                files = std::move(m_queue.front());
                m_queue.pop_front();
            }
            try {
                if (!m_failure)
                    appendCacheIndexFiles(files, m_list);
            } catch (...) {
                m_failure = std::current_exception();
            }
        }
    }

    CacheIndexList& m_list;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<CacheIndexFiles> m_queue;
    bool m_done = false;
    std::exception_ptr m_failure; // set by the thread, read once it has ended
    std::thread m_thread;
};

FolderScanner::FolderScanner(FolderState& folders, CatalogueTexts& texts, settings::SettingsStore& settings,
                             CatalogueUi& ui)
    : m_folders(folders), m_texts(texts), m_settings(settings), m_ui(ui) {}

QString FolderScanner::missingViewFolderMessage() {
    return QStringLiteral("オプション設定で、「キャッシュ・フォルダー」を正しく設定して下さい");
}

bool isPageFileName(const QString& name) {
    return isPageExtension(util::ExtensionOf(name));
}

bool FolderScanner::scanViewFolder() {
    if (m_folders.viewFolder.isEmpty() || !util::FolderExists(m_folders.viewFolder)) {
        m_ui.showMessage(missingViewFolderMessage());
        return false;
    }
    ScanData& scan = m_texts.scan;
    scan.fileDates = QList<quint64>(100, 0);
    scan.replacedForm.reset();
    scan.notStored = false;

    m_ui.setBusyPointer(true);
    m_ui.setWindowEnabled(false);
    m_ui.clearStatus();
    m_ui.forgetSelectedPageImages();

    m_folders.cacheView = false;
    m_folders.rescanned = false;

    bool walk = true;
    bool tiesDropped = false;
    std::optional<ScanList> oldScan;
    std::optional<ScanData> stored =
        loadFolderScanFile(m_folders.programFolder, m_folders.viewFolder, m_texts.listStamp);
    if (stored) {
        m_folders.cacheView = stored->cacheIndex.textLength() > 1;
        std::optional<QList<quint64>> dates =
            loadFolderScanDates(m_folders.programFolder, m_folders.viewFolder, *stored);
        // Dates not written with the scan list (a crash between the two writes), or that do not
        // cover every scanned file, belong to another scan: the folder is walked again.
        if (dates && dates->size() < qsizetype(stored->scanList.lastSerial()) + 1)
            dates.reset();
        if (dates) {
            // A tie to a URL record the URL list file does not hold was written by a run that
            // died before it saved the URL list: the number would later go to another address.
            tiesDropped = dropTiesWithoutRecord(stored->scanList, m_texts.urlList);
            stored->fileDates = std::move(*dates);
            if (!stored->currentForm) {
                // Written by an earlier version, whose walk lower-cased the names and stayed
                // in the view folder: walked again once, keeping the ties and the marks.
                oldScan = stored->scanList;
                scan.replacedForm = std::move(stored->scanList);
            } else if (m_folders.freshAssemblyRequest) {
                oldScan = std::move(stored->scanList);
            } else {
                scan.scanList = std::move(stored->scanList);
                scan.imageList = std::move(stored->imageList);
                scan.cacheIndex = std::move(stored->cacheIndex);
                scan.fileDates = std::move(stored->fileDates);
                m_folders.nextSerial = scan.scanList.lastSerial() + 1;
                walk = false;
            }
        }
    }

    if (walk) {
        m_ui.setStatusBackground(ScanningBackground);
        m_ui.appendStatusLine(QStringLiteral("HTMファイル 検索中  "));
        m_ui.appendStatusLine(QString());
        m_ui.appendStatusLine(QStringLiteral("　　しばらく、お待ち下さい"));
        scan.scanList.clear();
        scan.imageList.clear();
        scan.cacheIndex.clear();
        scan.leftOut.clear();
        scan.exactAddresses.clear();
        scan.cutShort = false;
        m_folders.cacheView = false;
        m_folders.nextSerial = 0;
        scan.depthLimitReached = false;
        {
            // The window shows how many pages the walk found. The walk can be stopped between two
            // folders (two cache folders of a cache): what it found is not stored, so the next
            // start walks the folder again.
            util::WorkScope work(m_ui.longWork(), QStringLiteral("HTMファイル 検索"), 0);
            m_work = &work;
            CacheIndexAppender appender(scan.cacheIndex);
            struct Using {
                CacheIndexAppender*& at;
                ~Using() { at = nullptr; }
            } scope{m_indexAppender = &appender};
            walkFolder(m_folders.viewFolder, 0);
            appender.finish();
            m_work = nullptr;
        }
        scan.cacheIndex.setBuilt(true);
    }

    if (m_folders.cacheView) {
        m_folders.ie3Installed = true;
        m_settings.writeFlag(settings::keys::IE3_Installed, true);
        if (!m_folders.tempFolder.isEmpty() && !util::FolderExists(m_folders.tempFolder))
            platform::createFolder(m_folders.tempFolder);
    }

    if (oldScan)
        carryOverUrlNumbers(*oldScan);

    m_ui.setBusyPointer(false);
    m_ui.setWindowEnabled(true);
    m_folders.freshAssemblyRequest = false;
    // The lists differ from the folder scan file after a walk, or when ties were dropped from
    // what it held; otherwise they are what it holds, and it need not be written again.
    scan.changed = walk || tiesDropped;
    return true;
}

void FolderScanner::walkFolder(const QString& path, int depth) {
    walkEntries(
        path, depth,
        walkItems(m_folders.viewFolder, path, platform::findFiles(util::JoinPath(path, QStringLiteral("*.*")))));
}

QList<FolderScanner::WalkItem> FolderScanner::walkItems(const QString& viewFolder, const QString& path,
                                                        const QList<platform::FindEntry>& entries) {
    const qsizetype base = viewFolder.size() + (viewFolder.endsWith(u'\\') ? 0 : 1);
    const QString subfolder = path.size() > viewFolder.size() ? path.mid(base) : QString();
    static const QString excluded = QStringLiteral("◆今日の訪問予定◆.htm");
    QList<WalkItem> items;
    items.reserve(entries.size());
    for (const platform::FindEntry& e : entries) {
        // A name the Linux disk allows but a Windows path cannot name by itself (it holds "\" or
        // ":", or a control character) would lead every operation to another file: it is left out.
        if (!isReachableName(e.name)) {
            if (e.isFolder() ? !e.name.startsWith(u'.') : kindOf(e.name) != FileKind::Other)
                items.append({WalkItem::LeftOut, path + u'\\' + e.name});
            continue;
        }
        if (e.isFolder()) {
            // Hidden folders are skipped, and a link to a folder is never followed: it could
            // lead back up the tree or out of the view folder.
            if (!e.name.startsWith(u'.') && !e.isLink())
                items.append({WalkItem::Folder, e.name});
            continue;
        }
        if ((quint64(e.size) & 0xFFFFFFFFu) == 0)
            continue;
        const FileKind kind = kindOf(e.name);
        if (kind == FileKind::Other)
            continue;
        if (kind == FileKind::Page) {
            // The name keeps its case as stored: it is shown and given to copies. Lookups of
            // the scan list compare without regard to case.
            if (e.name.toLower() == excluded)
                continue;
            items.append({WalkItem::Page, subfolder + u'\\' + e.name, e.writeTime});
        } else {
            items.append({WalkItem::Image, subfolder + u'\\' + e.name.toLower()});
        }
    }
    return items;
}

void FolderScanner::walkEntries(const QString& path, int depth, const QList<WalkItem>& items) {
    m_ui.setStatusLine(1, QStringLiteral(" ［") + path + QStringLiteral("］"));
    m_folders.rescanned = true;

    ScanData& scan = m_texts.scan;
    QList<QString> folders;
    for (const WalkItem& item : items) {
        if (m_work)
            m_work->next(m_folders.nextSerial);
        switch (item.kind) {
        case WalkItem::LeftOut:
            scan.leftOut.append(item.text);
            break;
        case WalkItem::Folder:
            folders.append(item.text);
            break;
        case WalkItem::Page: {
            const qint32 serial = m_folders.nextSerial;
            scan.scanList.append(item.text, serial);
            makeRoom(scan.fileDates, serial);
            scan.fileDates[serial] = item.writeTime;
            m_folders.nextSerial = serial + 1;
            break;
        }
        case WalkItem::Image:
            scan.imageList.append(item.text);
            break;
        }
    }
    // A folder is a cache view when "cache*" subfolders stand directly in it, or the
    // "Content.IE5" folder with its index.dat of the later browsers; then only those are walked
    // (and, below "cache*", further "cache*" folders), each with its cache index. Any other
    // folder of saved pages is walked into its subfolders up to MaxWalkDepth levels.
    const auto isCacheName = [](const QString& name) { return name.left(5).toLower() == QLatin1String("cache"); };
    const auto isIe5Cache = [&](const QString& name) {
        return depth == 0 && name.compare(Ie5ContentFolder, Qt::CaseInsensitive) == 0 &&
               platform::fileLength(util::JoinPath(util::JoinPath(path, name), Ie5IndexName)) >= 0;
    };
    if (depth == 0)
        m_folders.cacheView = std::any_of(folders.cbegin(), folders.cend(), isCacheName) ||
                              std::any_of(folders.cbegin(), folders.cend(), isIe5Cache);
    if (m_folders.cacheView) {
        // The "cache*" folders are listed and their index files read on a few threads, a few
        // folders ahead of the walk, which takes them in order: the many small reads overlap
        // each other and the walk of the folders before them.
        QStringList caches;
        for (const QString& name : folders) {
            if (!isIe5Cache(name) && isCacheName(name))
                caches.append(util::JoinPath(path, name));
        }
        struct Listed {
            QList<WalkItem> items;
            CacheIndexFiles indexes;
        };
        const QString viewFolder = m_folders.viewFolder;
        util::ReadAheadQueue<Listed> listed(
            caches.size(), MaxListers, ListedAhead, [&caches, &viewFolder](qsizetype i) {
                // One listing serves the walk and the index files.
                const QString& cache = caches.at(i);
                const QList<platform::FindEntry> entries =
                    platform::findFiles(util::JoinPath(cache, QStringLiteral("*.*")));
                return Listed{walkItems(viewFolder, cache, entries), readCacheIndexFiles(cache, entries)};
            });
        qsizetype next = 0; // the next of `caches` to walk
        for (const QString& name : folders) {
            // A stop asked meanwhile ends the walk between two cache folders.
            if (m_work && m_work->stopAsked()) {
                scan.cutShort = true;
                return;
            }
            const QString sub = util::JoinPath(path, name);
            if (isIe5Cache(name)) {
                walkIe5Cache(sub);
                continue;
            }
            if (!isCacheName(name) || next >= caches.size())
                continue;
            Listed folder = listed.take(next++);
            walkEntries(sub, depth + 1, folder.items);
            reportCacheIndexFiles(folder.indexes, m_settings, m_ui);
            if (m_indexAppender)
                m_indexAppender->add(std::move(folder.indexes));
            else
                appendCacheIndexFiles(folder.indexes, scan.cacheIndex);
        }
        return;
    }
    for (const QString& name : folders) {
        if (m_work && !m_work->next(m_folders.nextSerial)) {
            scan.cutShort = true;
            return;
        }
        const QString sub = util::JoinPath(path, name);
        if (depth < MaxWalkDepth) {
            walkFolder(sub, depth + 1);
        } else {
            scan.depthLimitReached = true;
        }
    }
}

bool FolderScanner::dropTiesWithoutRecord(ScanList& scan, const UrlList& urls) {
    bool dropped = false;
    for (int i = 0; i < scan.size(); ++i) {
        if (scan.urlNumberAt(i) != 0 && urls.indexOfNumber(scan.urlNumberAt(i)) < 0) {
            scan.setUrlNumber(i, 0);
            dropped = true;
        }
    }
    return dropped;
}

void FolderScanner::walkIe5Cache(const QString& content) {
    const QString indexPath = util::JoinPath(content, Ie5IndexName);
    // The index is read by its own process while the subfolders are walked: the walk does not
    // depend on it, and its records are matched to the walked files only afterwards.
    const QString contentName = util::FileNameOf(content);
    // Set from this thread when the walk is stopped: the reader is then killed within a poll
    // interval (the flag outlives the reading, which the future's end waits for).
    std::atomic<bool> stopReading{false};
    std::future<Ie5Files> reading = std::async(std::launch::async, [indexPath, contentName, &stopReading] {
        return readIe5Files(indexPath, contentName, stopReading);
    });
    // Its records follow those of the folders walked before it.
    if (m_indexAppender)
        m_indexAppender->finish();
    CacheIndexList& list = m_texts.scan.cacheIndex;
    list.setBuilt(true);

    // Every subfolder there is gets walked, named by the index or not, so that no page is
    // hidden by a damaged or incomplete index (those it does not name are listed without
    // addresses, as pages missing from the index are).
    QStringList onDisk;
    for (const platform::FindEntry& e : platform::findFiles(util::JoinPath(content, QStringLiteral("*.*")))) {
        if (e.isFolder() && !e.name.startsWith(u'.'))
            onDisk.append(e.name);
    }
    for (const QString& name : onDisk)
        walkFolder(util::JoinPath(content, name), 2);
    // While the index is still being read, the window's events run and a stop ends the read.
    while (reading.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        if (m_work && !m_work->next(m_folders.nextSerial))
            stopReading = true;
    }
    const Ie5Files read = reading.get();
    const Ie5Index& index = read.index;

    if (index.stopped())
        m_texts.scan.cutShort = true;
    bool damaged = index.worthReporting();
    QStringList absent;
    for (const QString& name : index.directories) {
        if (!isIe5DirectoryName(name))
            damaged = true;
        else if (!onDisk.contains(name, Qt::CaseInsensitive))
            absent.append(name);
    }
    if (damaged)
        reportDamagedIndex(m_ui, indexPath);
    // Copy tools leave empty folders out: worth a status line, not a message.
    if (!absent.isEmpty())
        m_ui.appendStatusLine(QStringLiteral(" 索引にあるフォルダがありません: ") + absent.join(u' '));

    ScanList& files = m_texts.scan.scanList;
    QList<quint64>& dates = m_texts.scan.fileDates;
    for (const Ie5Files::File& f : read.files) {
        list.append(f.lowerAddress, f.path);
        const int file = files.indexOfPath(f.path);
        if (file < 0)
            continue;
        m_texts.scan.exactAddresses.append({f.path, f.address});
        // A disk copied without its times gives every file the copy's time: the record keeps the
        // time the page had, and the earlier of the two is the page's.
        const qint32 serial = files.serialAt(file);
        // Times before the browsers that write such caches are damage, not dates.
        constexpr quint64 Year1995 = 124333920000000000ULL;
        if (f.secondaryTime >= Year1995 && serial >= 0 && serial < dates.size() && dates.at(serial) > f.secondaryTime)
            dates[serial] = f.secondaryTime;
    }
    m_settings.writeText(settings::keys::LastAppend, QString());
}

void FolderScanner::carryOverUrlNumbers(const ScanList& old) {
    ScanList& scan = m_texts.scan.scanList;
    for (int i = 0; i < old.size(); ++i) {
        const qint32 number = old.urlNumberAt(i);
        if (number == 0)
            continue;
        const int index = scan.indexOfPath(old.pathAt(i));
        if (index >= 0)
            scan.setUrlNumber(index, number);
    }
}

} // namespace catalogue
