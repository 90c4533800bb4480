#include "catalogue/LevelTree.h"

#include "catalogue/AssemblyUi.h"
#include "catalogue/CacheIndexReader.h"
#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueRows.h"
#include "catalogue/CatalogueTexts.h"
#include "catalogue/FolderState.h"
#include "catalogue/ListFiles.h"
#include "catalogue/ProgressSteps.h"
#include "catalogue/RefreshState.h"
#include "catalogue/Separators.h"
#include "catalogue/SortedList.h"
#include "catalogue/TitleReader.h"
#include "platform/Memory.h"
#include "settings/SettingsStore.h"
#include "util/Addresses.h"
#include "util/Parallel.h"
#include "util/Paths.h"

#include <QHash>

#include <new>

namespace catalogue {

using namespace sep;

namespace {

constexpr quint32 White = 0xFFFFFF;
// The rows' files are looked up, and their text is put together, on at most this many threads.
constexpr int RowThreads = 4;

// The address's shape: the host part (up to and including its first "/", the whole address
// without "/"), the slash count (the first "/" and every further one searched from two
// characters after the last one found) and the position of the last "/" so found.
struct Shape {
    QString host;
    QString directory; // up to the last "/" found, without it (the whole address without "/")
    int slashCount = 0;
};

Shape shapeOf(const QString& address) {
    Shape s;
    // A scheme kept in front of the host ("https://") belongs to the host part.
    const qsizetype first = util::HostSlashOf(address);
    if (first < 0) {
        s.host = address;
        s.directory = address;
        return s;
    }
    s.host = address.left(first + 1);
    s.slashCount = 1;
    qsizetype last = first;
    for (qsizetype p = address.indexOf(u'/', first + 2); p >= 0; p = address.indexOf(u'/', p + 2)) {
        ++s.slashCount;
        last = p;
    }
    s.directory = address.left(last);
    return s;
}

bool tailHasHtm(const QString& address) {
    return address.right(5).contains(QLatin1String("htm"));
}

QString trimBlanks(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start] == u' ')
        ++start;
    while (end > start && text[end - 1] == u' ')
        --end;
    return text.mid(start, end - start);
}

} // namespace

LevelTree::LevelTree(FolderState& folders, CatalogueTexts& texts, AssemblyUi& ui, RefreshState& state,
                     SortedList& sorted)
    : m_folders(folders), m_texts(texts), m_ui(ui), m_state(state), m_sorted(sorted) {}

int LevelTree::firstRow(const QHash<QStringView, int>& index, QStringView key) const {
    const auto it = index.constFind(key);
    return it == index.cend() ? -1 : m_position[*it];
}

void LevelTree::indexRow(int id, int index, bool inserted, qsizetype known) {
    const QString& address = m_rows[index].address;
    auto enter = [&](QHash<QStringView, int>& hash, QStringView key) {
        auto it = hash.find(key);
        if (it == hash.end())
            hash.insert(key, id);
        else if (inserted && m_position[*it] > index)
            *it = id;
    };
    // Keys that lie within the first `known` characters were entered for an earlier row (-1:
    // none is known to be).
    if (!(known == address.size() && known == m_lastAppended.size()))
        enter(m_firstUnder, QStringView(address));
    for (qsizetype j = address.indexOf(u'/'); j >= 0; j = address.indexOf(u'/', j + 1)) {
        if (j >= known)
            enter(m_firstUnder, QStringView(address).left(j));
    }
    for (qsizetype j = address.indexOf(QLatin1String(".htm")); j >= 0;
         j = address.indexOf(QLatin1String(".htm"), j + 1)) {
        if (j + 4 > known)
            enter(m_firstHtm, QStringView(address).left(j));
    }
}

void LevelTree::appendRow(Row row) {
    row.id = int(m_position.size());
    m_position.push_back(int(m_rows.size()));
    m_rows.push_back(std::move(row));
    // Rows come in address order, so most keys of a row were entered for the row appended
    // before it: every key that ends within their common beginning.
    const QString& address = m_rows.back().address;
    qsizetype common = -1;
    if (m_haveAppended) {
        const qsizetype limit = std::min(address.size(), m_lastAppended.size());
        common = 0;
        while (common < limit && address[common] == m_lastAppended[common])
            ++common;
    }
    indexRow(m_rows.back().id, int(m_rows.size()) - 1, false, common);
    m_lastAppended = address;
    m_haveAppended = true;
}

QString LevelTree::groupTitle(const QString& prefix) const {
    const UrlList& urls = m_texts.urlList;
    // The record of the prefix, else the nearest record of the prefix cut at an earlier "/".
    qsizetype cut = prefix.size();
    while (cut > 0) {
        const int record = urls.indexOfAddress(prefix.left(cut));
        if (record >= 0 && urls.hasTitle(record))
            return urls.title(record);
        cut = prefix.lastIndexOf(u'/', cut - 1);
    }
    return prefix;
}

bool LevelTree::InsertGroupRow(int row, const QString& prefix) {
    if (row < 0 || row >= int(m_rows.size())) {
        ReportFatal(m_ui, QStringLiteral("InsertAddr"), 9, QStringLiteral("インデックスが有効範囲にありません。"));
        return false;
    }
    try {
        Row group;
        group.title = groupTitle(prefix);
        group.address = prefix;
        group.level = m_rows[row].level;
        group.state = StateGroup;
        group.serial = m_folders.nextSerial;
        group.id = int(m_position.size());
        m_position.push_back(row);
        m_rows.insert(m_rows.begin() + row, std::move(group));
        for (int i = row + 1; i < int(m_rows.size()); ++i) {
            m_rows[i].level += 1;
            m_position[m_rows[i].id] = i;
        }
        indexRow(m_rows[row].id, row, true, -1);
    } catch (const std::bad_alloc&) {
        ReportFatal(m_ui, QStringLiteral("InsertAddr"), ErrorOutOfMemory, errorDescription(ErrorOutOfMemory));
        return false;
    }
    return true;
}

int LevelTree::commonPrefixLevel(const QString& address, const QString& previous, const QString& directory, int level) {
    // The common prefix: the address up to the last "/" at which both still agree, without it.
    qsizetype same = 0;
    const qsizetype limit = std::min(address.size(), previous.size());
    while (same < limit && address[same] == previous[same])
        ++same;
    const qsizetype slash = same > 0 ? address.lastIndexOf(u'/', same - 1) : -1;
    const QString prefix =
        slash >= 0 ? address.left(slash) : address.left(std::max<qsizetype>(0, util::HostSlashOf(address)));

    const int parent = firstRow(m_firstHtm, directory);
    if (parent >= 0)
        return m_rows[parent].level + 1;
    const int page = firstRow(m_firstHtm, prefix);
    if (page >= 0) {
        const int pageLevel = m_rows[page].level;
        if (page + 1 < int(m_rows.size())) {
            if (m_rows[page + 1].level != pageLevel)
                return pageLevel + 1;
            for (int i = page + 1; i < int(m_rows.size()); ++i)
                m_rows[i].level = pageLevel + 1;
            return pageLevel + 1;
        }
        if (InsertGroupRow(page, prefix))
            return m_rows[page].level + 1;
        return level;
    }
    const int under = firstRow(m_firstUnder, prefix);
    if (under < 0)
        return level;
    if (m_rows[under].address == prefix)
        return m_rows[under].level + 1;
    if (InsertGroupRow(under, prefix))
        return m_rows[under].level + 1;
    return level;
}

Catalogue LevelTree::catalogueOfRows() const {
    Catalogue c;
    const int rows = int(m_rows.size());
    const int capacity = rowCapacity(rows);
    // C8 title C2 address C2 file per row, then NUL: each row's place is known beforehand, so
    // blocks of rows are copied in on a few threads (the text of 200,000 rows is tens of MB).
    std::vector<qsizetype> start(size_t(rows) + 1, 0);
    for (int i = 0; i < rows; ++i) {
        const Row& r = m_rows[size_t(i)];
        start[size_t(i) + 1] = start[size_t(i)] + r.title.size() + r.address.size() + r.file.size() + 3;
    }
    c.rowText = QString(start.back() + 1, Qt::Uninitialized);
    QChar* text = c.rowText.data();
    constexpr int Block = 8192;
    util::runInParallel((rows + Block - 1) / Block, RowThreads, [&](qsizetype block) {
        const int end = int(std::min<qsizetype>(rows, (block + 1) * Block));
        for (int i = int(block * Block); i < end; ++i) {
            const Row& r = m_rows[size_t(i)];
            QChar* out = text + start[size_t(i)];
            const auto put = [&out](const QString& piece) {
                std::copy(piece.cbegin(), piece.cend(), out);
                out += piece.size();
            };
            *out++ = C8;
            put(r.title);
            *out++ = C2;
            put(r.address);
            *out++ = C2;
            put(r.file);
        }
    });
    text[start.back()] = NUL;
    c.levels = QString(capacity, NUL);
    c.states = QString(capacity, NUL);
    c.fileDates = QList<quint64>(capacity, 0);
    c.fileSerials = QList<qint32>(capacity, 0);
    c.order = QList<qint32>(capacity, 0);
    for (int i = 0; i < rows; ++i) {
        const Row& r = m_rows[i];
        c.levels[i] = QChar(char16_t(std::clamp(r.level, 1, 0xFFFF)));
        c.states[i] = r.state;
        c.fileDates[i] = r.date;
        c.fileSerials[i] = r.serial;
        c.order[i] = i;
    }
    return c;
}

void LevelTree::showEarlyRowsOnce() {
    if (m_earlyShown || int(m_rows.size()) <= m_ui.pageRowsVisible())
        return;
    m_earlyShown = true;
    m_ui.showEarlyRows(catalogueOfRows());
}

std::vector<LevelTree::FileOfRow> LevelTree::filesOfRows(const QList<SortedList::Entry>& entries) const {
    // Step 1 of every row and its title as far as they depend on its file alone. They only look
    // up the scan list and the URL list by serial and record number, which nothing changes
    // meanwhile, so the entries are shared out over a few threads: those lookups wait on memory
    // far more than they compute.
    const ScanList& scan = m_texts.scan.scanList;
    const UrlList& urls = m_texts.urlList;
    const QList<quint64>& dates = m_texts.scan.fileDates;
    const qint32 fileCount = m_folders.nextSerial;
    std::vector<FileOfRow> files(size_t(entries.size()));
    // A list may build an index on its first lookup of a kind: one lookup of each kind here
    // first, so that the threads only read.
    if (!entries.isEmpty()) {
        (void)scan.indexOfSerial(entries.first().serial);
        (void)urls.indexOfNumber(0);
    }
    constexpr qsizetype Block = 4096;
    util::runInParallel((entries.size() + Block - 1) / Block, RowThreads, [&](qsizetype block) {
        const qsizetype end = std::min(entries.size(), (block + 1) * Block);
        for (qsizetype n = block * Block; n < end; ++n) {
            const qint32 serial = entries.at(n).serial;
            FileOfRow& file = files[size_t(n)];
            file.scanIndex = serial < fileCount ? scan.indexOfSerial(serial) : -1;
            if (file.scanIndex < 0)
                continue;
            const QString relative = scan.relativePathOfSerial(serial);
            const qint32 number = scan.urlNumberAt(file.scanIndex);
            if (number != 0) {
                const int record = urls.indexOfNumber(number);
                if (record >= 0) {
                    if (urls.origin(record) == u'2') {
                        file.skip = true;
                        continue;
                    }
                    file.title = trimBlanks(urls.title(record));
                }
            }
            if (file.title.isEmpty()) {
                const QString& address = entries.at(n).key;
                file.title = address.mid(address.lastIndexOf(u'/') + 1);
                // An address ending in "/" has no last segment: the file's name stands in, as it
                // does for a page without an address, so no row with a file shows no title.
                if (file.title.isEmpty())
                    file.title = util::BaseNameOf(relative);
            }
            file.name = util::FileNameOf(relative);
            file.date = serial < dates.size() ? dates.at(serial) : 0;
        }
    });
    return files;
}

void LevelTree::BuildRows() {
    m_ui.appendStatusLine(QStringLiteral("リスト作成中"));
    m_firstUnder.clear();
    m_firstHtm.clear();
    m_rows.clear();
    m_rows.reserve(m_sorted.size() + 64);
    m_position.clear();
    // Nearly every row brings keys of its own to both indexes (its address, its name before
    // ".htm"): room for them from the start spares growing the tables step by step.
    m_firstUnder.reserve(m_sorted.size() + m_sorted.size() / 4);
    m_firstHtm.reserve(m_sorted.size());
    m_lastAppended.clear();
    m_haveAppended = false;

    const UrlList& urls = m_texts.urlList;
    const QList<SortedList::Entry>& entries = m_sorted.sorted();
    ProgressSteps progress(m_ui, entries.size());
    std::vector<FileOfRow> files = filesOfRows(entries);

    bool havePrevious = false;
    QString previous;
    Shape previousShape;
    int level = 1;
    std::vector<char> htmlSeen(2, 0);
    auto seen = [&](int l) -> char& {
        if (l < 0)
            l = 0;
        if (l >= int(htmlSeen.size()))
            htmlSeen.resize(l + 1, 0);
        return htmlSeen[l];
    };

    for (qsizetype n = 0; n < entries.size(); ++n) {
        progress.at(n);
        if ((n + 1) % 20 == 0)
            m_ui.replaceLastStatusLine(QStringLiteral("リスト作成中： ") +
                                       settings::SettingsStore::numberText(int(n + 1)));
        const QString& address = entries.at(n).key;
        const qint32 serial = entries.at(n).serial;

        // 1. File and title.
        FileOfRow& file = files[size_t(n)];
        if (file.skip)
            continue;
        const bool hasFile = file.scanIndex >= 0;
        QString title = std::move(file.title);
        if (!hasFile) {
            const int record = urls.indexOfAddress(address);
            if (record >= 0)
                title = trimBlanks(urls.title(record));
        }

        // 2. Level.
        const Shape shape = shapeOf(address);
        if (!havePrevious || shape.host != previousShape.host) {
            std::fill(htmlSeen.begin(), htmlSeen.end(), 0);
            level = 1;
        } else {
            bool commonPrefix = false;
            if (shape.directory != previousShape.directory) {
                commonPrefix = true;
            } else if (previousShape.slashCount < shape.slashCount) {
                ++level;
                seen(level) = 0;
            } else if (level == 1 || m_rows.size() == 1) {
                if (InsertGroupRow(int(m_rows.size()) - 1, shape.directory))
                    level = m_rows.back().level;
                seen(level) = 0;
            } else if (tailHasHtm(address) && !seen(level)) {
                seen(level) = 1;
                commonPrefix = true;
            }
            if (commonPrefix) {
                level = commonPrefixLevel(address, previous, shape.directory, level);
                seen(level) = 0;
            }
        }
        havePrevious = true;
        previous = address;
        previousShape = shape;

        // 3. Title (of a row with a file: made with its file above).
        if (!hasFile && title.isEmpty()) {
            const qsizetype slash = util::HostSlashOf(address);
            title = slash < 0 ? address : address.left(slash + 1);
        }

        // 4. The row.
        Row row;
        row.title = std::move(title);
        row.address = address;
        row.level = level;
        row.serial = serial;
        if (hasFile) {
            row.file = std::move(file.name);
            row.state = StatePage;
            row.date = file.date;
        } else {
            row.state = tailHasHtm(address) ? StateNoFile : StateGroup;
        }
        appendRow(std::move(row));
        showEarlyRowsOnce();
    }
}

void LevelTree::AppendOtherPages() {
    TitleCache& titles = m_texts.titleCache;
    m_ui.appendStatusLine(titles.isEmpty() ? QStringLiteral("その他の HTM キャッシュ作成中")
                                           : QStringLiteral("その他の HTM 読み込み中"));
    m_sorted.clear();
    // The row shows the title as the page has it; the sort key is its first 80 characters in
    // lower case, so the order is the same as when the key itself was shown.
    QHash<qint32, QString> shownTitles;
    const ScanList& scan = m_texts.scan.scanList;
    ProgressSteps progress(m_ui, scan.size());
    for (int i = 0; i < scan.size(); ++i) {
        progress.at(i);
        if (scan.urlNumberAt(i) != 0)
            continue;
        const ScanRecord r = scan.at(i);
        const QString path = r.path.startsWith(u'\\') ? r.path.mid(1) : r.path;
        const std::optional<QString> cached = titles.cachedTitle(path);
        if (cached && *cached == QString(DEL))
            continue;
        QString title = cached && !cached->isEmpty() ? *cached : TitleOf(m_folders, titles, path, i);
        if (title.isEmpty())
            title = util::BaseNameOf(path);
        const QString shown = trimBlanks(title);
        m_sorted.add(shown.left(80).toLower(), r.serial);
        shownTitles.insert(r.serial, shown);
    }
    for (const SortedList::Entry& e : m_sorted.sorted()) {
        Row row;
        row.title = shownTitles.value(e.serial, e.key);
        row.file = util::FileNameOf(scan.relativePathOfSerial(e.serial));
        row.level = 1;
        row.state = StatePage;
        row.serial = e.serial;
        row.date = e.serial < m_texts.scan.fileDates.size() ? m_texts.scan.fileDates.at(e.serial) : 0;
        appendRow(std::move(row));
        showEarlyRowsOnce();
    }
}

void LevelTree::FinishAssembly() {
    m_sorted.clear();
    Catalogue& catalogue = m_texts.catalogue;
    catalogue = catalogueOfRows();
    ++m_state.catalogueGeneration;
    // The rows live on in the catalogue alone; their room goes before the list files are
    // written.
    m_firstUnder = {};
    m_firstHtm = {};
    m_rows = {};
    m_position = {};
    // Everything the assembly built on the way is gone now; its room goes back to the system
    // before the catalogue is shown and written, which need room of their own.
    platform::returnFreeMemory();

    m_ui.progressErase();
    m_ui.setBusyPointer(false);
    m_ui.setCommandButtonsVisible(true);
    m_ui.setWindowEnabled(true);
    m_state.assemblyRunning = false;
    m_ui.clearStatus();
    m_ui.setStatusBackground(White);
    m_ui.showFreeSpace(m_folders.viewFolder);
    m_ui.showAssembledCatalogue(catalogue);

    // The catalogue list file is never written while the all-addresses mode is on: it keeps
    // the catalogue of the ordinary mode.
    if (!m_state.allAddresses)
        saveCatalogueListFile(m_folders.programFolder, m_folders.viewFolder, catalogue, m_texts.scan.scanList);
    catalogue.changed = false;
    saveFolderScanFile(m_folders.programFolder, m_folders.viewFolder, m_texts.listStamp, m_texts.scan);
}

} // namespace catalogue
