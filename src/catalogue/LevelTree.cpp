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
#include "catalogue/ScanLevelTreeSource.h"
#include "catalogue/Separators.h"
#include "catalogue/SortedList.h"
#include "catalogue/TitleReader.h"
#include "platform/Memory.h"
#include "settings/SettingsStore.h"
#include "util/Addresses.h"
#include "util/DropMeanwhile.h"
#include "util/FreeStorage.h"
#include "util/Paths.h"
#include "util/ReadAheadQueue.h"

#include <cstring>
#include <future>
#include <memory>
#include <new>

namespace catalogue {

using namespace sep;

namespace {

constexpr quint32 White = 0xFFFFFF;
// The rows' files are looked up, and their text is put together, on at most this many threads.
constexpr int RowThreads = 4;
// The rows' files are looked up this many sorted addresses at a time, a few blocks ahead.
constexpr qsizetype FileBlock = 4096;

// The address's shape: the host part (up to and including its first "/", the whole address
// without "/"), the slash count (the first "/" and every further one searched from two
// characters after the last one found) and the position of the last "/" so found. Both parts
// begin the address, so they are kept as lengths.
struct Shape {
    qsizetype host = 0;
    qsizetype directory = 0; // up to the last "/" found, without it (the whole address without "/")
    int slashCount = 0;
};

Shape shapeOf(QStringView address) {
    Shape s;
    // A scheme kept in front of the host ("https://") belongs to the host part.
    const qsizetype first = util::HostSlashOf(address);
    if (first < 0) {
        s.host = address.size();
        s.directory = address.size();
        return s;
    }
    s.host = first + 1;
    s.slashCount = 1;
    qsizetype last = first;
    for (qsizetype p = address.indexOf(u'/', first + 2); p >= 0; p = address.indexOf(u'/', p + 2)) {
        ++s.slashCount;
        last = p;
    }
    s.directory = last;
    return s;
}

bool tailHasHtm(QStringView address) {
    return address.right(5).contains(QLatin1String("htm"));
}

QStringView trimmedOfBlanks(QStringView text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start] == u' ')
        ++start;
    while (end > start && text[end - 1] == u' ')
        --end;
    return text.mid(start, end - start);
}

// Makes room for one more element the way growing by one would (doubling when full), so that
// what follows cannot fail for want of memory.
template <typename T> void roomForOneMore(std::vector<T>& list) {
    if (list.size() == list.capacity())
        list.reserve(std::max<size_t>(16, list.capacity() * 2));
}

} // namespace

LevelTree::LevelTree(FolderState& folders, CatalogueTexts& texts, AssemblyUi& ui, RefreshState& state,
                     SortedList& sorted, const LevelTreeSource* source)
    : m_folders(folders), m_texts(texts), m_ui(ui), m_state(state), m_sorted(sorted),
      m_ownSource(source ? nullptr : std::make_unique<ScanLevelTreeSource>(folders, texts)),
      m_source(source ? *source : *m_ownSource) {}

QStringView LevelTree::textAt(quint32 place, qsizetype length) const {
    if (place & GroupText)
        return QStringView(m_groupText.constData() + (place & ~GroupText), length);
    return QStringView(m_text.constData() + place, length);
}

int LevelTree::firstRow(const PrefixIndex& index, QStringView key) const {
    const int id =
        index.find(key, PrefixHash::of(key), [this](quint32 place, qsizetype length) { return textAt(place, length); });
    return id == PrefixIndex::None ? -1 : m_position[size_t(id)];
}

void LevelTree::indexRow(int id, int index, bool inserted, qsizetype known) {
    const Row& row = m_rows[size_t(index)];
    const QStringView address = addressOf(row);
    const quint32 place = addressPlace(row);
    const auto text = [this](quint32 at, qsizetype length) { return textAt(at, length); };
    const auto takeOver = [&](int held) { return inserted && m_position[size_t(held)] > index; };
    // The keys are gathered a few at a time and their slots fetched together before they are
    // entered: the slots lie all over the tables, and each would otherwise wait on memory alone.
    struct Key {
        PrefixIndex* into;
        qsizetype length;
        std::size_t hash;
    };
    constexpr int Batch = 8;
    Key keys[Batch];
    int count = 0;
    const auto enterAll = [&] {
        for (int k = 0; k < count; ++k)
            keys[k].into->prefetch(keys[k].hash);
        for (int k = 0; k < count; ++k)
            keys[k].into->enter(address.left(keys[k].length), keys[k].hash, place, id, text, takeOver);
        count = 0;
    };
    const auto add = [&](PrefixIndex& into, qsizetype length, const PrefixHash& hash) {
        keys[count++] = Key{&into, length, hash.result(length)};
        if (count == Batch)
            enterAll();
    };
    // Keys that lie within the first `known` characters were entered for an earlier row (-1:
    // none is known to be). One running hash gives every key's hash on one pass.
    const qsizetype size = address.size();
    PrefixHash hash;
    for (qsizetype j = 0; j < size; ++j) {
        const char16_t c = address[j].unicode();
        if (c == u'/' && j >= known)
            add(m_firstUnder, j, hash);
        else if (c == u'.' && j + 4 > known && address.mid(j, 4) == QLatin1String(".htm"))
            add(m_firstHtm, j, hash);
        hash.add(c);
    }
    const qsizetype last =
        m_lastAppended < 0 ? -1 : qsizetype(m_rows[size_t(m_position[size_t(m_lastAppended)])].addressLength);
    if (!(known == size && known == last))
        add(m_firstUnder, size, hash);
    enterAll();
}

LevelTree::Row LevelTree::writeRow(QStringView title, QStringView address, QStringView file, bool group) {
    QString& text = group ? m_groupText : m_text;
    const qsizetype start = text.size();
    if (start + title.size() + address.size() + file.size() + 3 >= qsizetype(GroupText))
        qFatal("LevelTree: more than 2 GB of row texts");
    text.append(C8);
    text.append(title);
    text.append(C2);
    text.append(address);
    text.append(C2);
    text.append(file);
    Row row;
    row.start = quint32(start) | (group ? GroupText : 0);
    row.titleLength = quint32(title.size());
    row.addressLength = quint32(address.size());
    row.fileLength = quint32(file.size());
    return row;
}

void LevelTree::appendRow(Row row) {
    row.id = int(m_position.size());
    m_position.push_back(int(m_rows.size()));
    m_rows.push_back(row);
    // Rows come in address order, so most keys of a row were entered for the row appended
    // before it: every key that ends within their common beginning.
    const QStringView address = addressOf(m_rows.back());
    qsizetype common = -1;
    if (m_lastAppended >= 0) {
        const QStringView last = addressOf(m_rows[size_t(m_position[size_t(m_lastAppended)])]);
        const qsizetype limit = std::min(address.size(), last.size());
        common = 0;
        while (common < limit && address[common] == last[common])
            ++common;
    }
    indexRow(row.id, int(m_rows.size()) - 1, false, common);
    m_lastAppended = row.id;
}

QString LevelTree::groupTitle(const QString& prefix) const {
    // The title of the prefix, else the nearest title of the prefix cut at an earlier "/".
    qsizetype cut = prefix.size();
    while (cut > 0) {
        QString title = m_source.titleOfAddress(prefix.left(cut));
        if (!title.isEmpty())
            return title;
        cut = prefix.lastIndexOf(u'/', cut - 1);
    }
    return prefix;
}

bool LevelTree::InsertGroupRow(int row, const QString& prefix) {
    if (row < 0 || row >= int(m_rows.size())) {
        ReportFatal(m_ui, QStringLiteral("InsertAddr"), 9, QStringLiteral("インデックスが有効範囲にありません。"));
        return false;
    }
    const qsizetype groupTextSize = m_groupText.size();
    bool inserted = false;
    try {
        // Room first, so that a failure leaves the rows as they were.
        roomForOneMore(m_rows);
        roomForOneMore(m_position);
        Row group = writeRow(groupTitle(prefix), prefix, QStringView(), true);
        group.level = m_rows[size_t(row)].level;
        group.state = StateGroup;
        group.serial = m_source.groupSerial();
        group.id = int(m_position.size());
        m_position.push_back(row);
        m_rows.insert(m_rows.begin() + row, group);
        inserted = true;
        for (int i = row + 1; i < int(m_rows.size()); ++i) {
            m_rows[size_t(i)].level += 1;
            m_position[size_t(m_rows[size_t(i)].id)] = i;
        }
        indexRow(group.id, row, true, -1);
    } catch (const std::bad_alloc&) {
        // The text written for a row that did not go in goes again; a row that went in keeps
        // its text.
        if (!inserted)
            m_groupText.truncate(groupTextSize);
        ReportFatal(m_ui, QStringLiteral("InsertAddr"), ErrorOutOfMemory, errorDescription(ErrorOutOfMemory));
        return false;
    }
    return true;
}

int LevelTree::commonPrefixLevel(QStringView address, QStringView previous, QStringView directory, int level) {
    // The common prefix: the address up to the last "/" at which both still agree, without it.
    qsizetype same = 0;
    const qsizetype limit = std::min(address.size(), previous.size());
    while (same < limit && address[same] == previous[same])
        ++same;
    const qsizetype slash = same > 0 ? address.lastIndexOf(u'/', same - 1) : -1;
    const QStringView prefix =
        slash >= 0 ? address.left(slash) : address.left(std::max<qsizetype>(0, util::HostSlashOf(address)));

    const int parent = firstRow(m_firstHtm, directory);
    if (parent >= 0)
        return m_rows[size_t(parent)].level + 1;
    const int page = firstRow(m_firstHtm, prefix);
    if (page >= 0) {
        const int pageLevel = m_rows[size_t(page)].level;
        if (page + 1 < int(m_rows.size())) {
            if (m_rows[size_t(page) + 1].level != pageLevel)
                return pageLevel + 1;
            for (int i = page + 1; i < int(m_rows.size()); ++i)
                m_rows[size_t(i)].level = pageLevel + 1;
            return pageLevel + 1;
        }
        if (InsertGroupRow(page, prefix.toString()))
            return m_rows[size_t(page)].level + 1;
        return level;
    }
    const int under = firstRow(m_firstUnder, prefix);
    if (under < 0)
        return level;
    if (addressOf(m_rows[size_t(under)]) == prefix)
        return m_rows[size_t(under)].level + 1;
    if (InsertGroupRow(under, prefix.toString()))
        return m_rows[size_t(under)].level + 1;
    return level;
}

void LevelTree::fillRowData(Catalogue& c) const {
    const int rows = int(m_rows.size());
    const int capacity = rowCapacity(rows);
    c.levels = QString(capacity, NUL);
    c.states = QString(capacity, NUL);
    c.fileDates = QList<quint64>(capacity, 0);
    c.fileSerials = QList<qint32>(capacity, 0);
    c.order = QList<qint32>(capacity, 0);
    for (int i = 0; i < rows; ++i) {
        const Row& r = m_rows[size_t(i)];
        c.levels[i] = QChar(char16_t(std::clamp(r.level, 1, 0xFFFF)));
        c.states[i] = r.state;
        // A page row's date is its file's; other rows have none.
        c.fileDates[i] = r.state == StatePage ? m_source.dateOf(r.serial) : 0;
        c.fileSerials[i] = r.serial;
        c.order[i] = i;
    }
}

Catalogue LevelTree::catalogueOfRows() const {
    Catalogue c;
    qsizetype total = 0;
    for (const Row& r : m_rows)
        total += r.length();
    c.rowText = QString(total + 1, Qt::Uninitialized);
    QChar* out = c.rowText.data();
    for (const Row& r : m_rows) {
        const QStringView text = textAt(r.start, r.length());
        std::copy(text.cbegin(), text.cend(), out);
        out += text.size();
    }
    *out = NUL;
    fillRowData(c);
    return c;
}

Catalogue LevelTree::takeCatalogue() {
    // The indexes are done with; their room goes before the rows' text grows to its full size.
    m_firstUnder.clear();
    m_firstHtm.clear();
    Catalogue c;
    fillRowData(c);
    qsizetype total = 0;
    for (const Row& r : m_rows)
        total += r.length();
    // Every row but a group row stands in the rows' text already, in row order, only not yet as
    // far on as the group rows' texts before it push it. Moved from the last row back to the
    // first, each row's text goes to a place at or after its own, beyond the texts of the rows
    // still to be moved, so it overwrites none of them.
    m_text.resize(total + 1);
    QChar* text = m_text.data();
    const QChar* groups = m_groupText.constData();
    qsizetype end = total;
    for (auto r = m_rows.crbegin(); r != m_rows.crend(); ++r) {
        const qsizetype length = r->length();
        end -= length;
        const QChar* from = (r->start & GroupText) ? groups + (r->start & ~GroupText) : text + r->start;
        std::memmove(static_cast<void*>(text + end), from, size_t(length) * sizeof(QChar));
    }
    text[total] = NUL;
    m_text.squeeze();
    c.rowText = std::move(m_text);
    m_text = QString();
    m_groupText = QString();
    util::freeStorage(m_rows);
    util::freeStorage(m_position);
    m_lastAppended = -1;
    return c;
}

void LevelTree::showEarlyRowsOnce() {
    if (m_earlyShown || int(m_rows.size()) <= m_ui.pageRowsVisible())
        return;
    m_earlyShown = true;
    m_ui.showEarlyRows(catalogueOfRows());
}

LevelTree::FilesOfRows LevelTree::filesOfRows(const QList<SortedList::Entry>& entries, qsizetype from,
                                              qsizetype to) const {
    // Step 1 of the rows from..to - 1 and their titles as far as they depend on their files alone.
    // The source only reads lists that nothing changes meanwhile, so blocks of them are made on a
    // few threads ahead of the rows: its lookups wait on memory far more than they compute.
    FilesOfRows files;
    files.rows.resize(size_t(to - from));
    files.text.reserve((to - from) * 32);
    const auto put = [&files](QStringView piece, quint32& start, quint32& length) {
        start = quint32(files.text.size());
        length = quint32(piece.size());
        files.text.append(piece);
    };
    for (qsizetype n = from; n < to; ++n) {
        FileOfRow& file = files.rows[size_t(n - from)];
        const LevelTreeSource::File found = m_source.fileOf(entries.at(n).serial);
        file.skip = found.skip;
        file.found = found.found && !found.skip;
        if (!file.found)
            continue;
        QStringView title = trimmedOfBlanks(found.title);
        QString baseName;
        if (title.isEmpty()) {
            const QString& address = entries.at(n).key;
            title = QStringView(address).mid(address.lastIndexOf(u'/') + 1);
            // An address ending in "/" has no last segment: the file's name stands in, as it
            // does for a page without an address, so no row with a file shows no title.
            if (title.isEmpty()) {
                baseName = util::BaseNameOf(found.path);
                title = baseName;
            }
        }
        put(title, file.titleStart, file.titleLength);
        put(found.name, file.nameStart, file.nameLength);
    }
    return files;
}

void LevelTree::BuildRows() {
    m_ui.appendStatusLine(QStringLiteral("リスト作成中"));
    m_firstUnder.clear();
    m_firstHtm.clear();
    util::freeStorage(m_rows);
    util::freeStorage(m_position);
    m_text = QString();
    m_groupText = QString();
    m_lastAppended = -1;

    const QList<SortedList::Entry>& entries = m_sorted.sorted();
    // The rows' files are looked up on other threads from the start, while room is made here.
    m_source.prepare(entries);
    util::ReadAheadQueue<FilesOfRows> filesAhead(
        (entries.size() + FileBlock - 1) / FileBlock, RowThreads, 2 * RowThreads, [&](qsizetype block) {
            return filesOfRows(entries, block * FileBlock, std::min(entries.size(), (block + 1) * FileBlock));
        });

    m_rows.reserve(size_t(entries.size()) + 64);
    m_position.reserve(size_t(entries.size()) + 64);
    // The rows' text holds every address and a title and a name beside most: room for about
    // that from the start spares copying it as it grows (room not written to takes no memory).
    qsizetype addressChars = 0;
    for (const SortedList::Entry& e : entries)
        addressChars += e.key.size();
    m_text.reserve(addressChars * 2 + entries.size() * 24 + 64);
    // Nearly every row brings keys of its own to both indexes (its address, its name before
    // ".htm"): room for them from the start spares growing the tables step by step.
    const auto text = [this](quint32 place, qsizetype length) { return textAt(place, length); };
    m_firstUnder.reserve(entries.size() + entries.size() / 4, text);
    m_firstHtm.reserve(entries.size(), text);

    ProgressSteps progress(m_ui, m_state, entries.size());
    FilesOfRows files;

    bool havePrevious = false;
    QStringView previous;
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
        // The addresses lie wherever the history pass left them: the next ones are fetched
        // while this one is worked on.
        if (n + 8 < entries.size()) {
            const QChar* ahead = entries.at(n + 8).key.constData();
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 32);
        }
        if (!progress.at(n))
            return;
        if ((n + 1) % 20 == 0)
            m_ui.replaceLastStatusLine(QStringLiteral("リスト作成中： ") +
                                       settings::SettingsStore::numberText(int(n + 1)));
        if (n % FileBlock == 0)
            files = filesAhead.take(n / FileBlock);
        const QStringView address = entries.at(n).key;
        const qint32 serial = entries.at(n).serial;

        // 1. File and title.
        const FileOfRow& file = files.rows[size_t(n % FileBlock)];
        if (file.skip)
            continue;
        const bool hasFile = file.found;
        QString recordTitle;
        QStringView title = files.title(file);
        if (!hasFile) {
            recordTitle = m_source.titleOfAddress(entries.at(n).key);
            title = trimmedOfBlanks(recordTitle);
        }

        // 2. Level.
        const Shape shape = shapeOf(address);
        if (!havePrevious || address.left(shape.host) != previous.left(previousShape.host)) {
            std::fill(htmlSeen.begin(), htmlSeen.end(), 0);
            level = 1;
        } else {
            bool commonPrefix = false;
            const QStringView directory = address.left(shape.directory);
            if (directory != previous.left(previousShape.directory)) {
                commonPrefix = true;
            } else if (previousShape.slashCount < shape.slashCount) {
                ++level;
                seen(level) = 0;
            } else if (level == 1 || m_rows.size() == 1) {
                if (InsertGroupRow(int(m_rows.size()) - 1, directory.toString()))
                    level = m_rows.back().level;
                seen(level) = 0;
            } else if (tailHasHtm(address) && !seen(level)) {
                seen(level) = 1;
                commonPrefix = true;
            }
            if (commonPrefix) {
                level = commonPrefixLevel(address, previous, directory, level);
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
        Row row = writeRow(title, address, hasFile ? files.name(file) : QStringView(), false);
        row.level = level;
        row.serial = serial;
        row.state = hasFile ? StatePage : tailHasHtm(address) ? StateNoFile : StateGroup;
        appendRow(row);
        showEarlyRowsOnce();
    }
}

void LevelTree::dropSortedMeanwhile() {
    // The rows hold copies of the sorted addresses: letting the addresses go (a small block
    // each) takes a while, so it is done on another thread while the other pages are read, and
    // their room goes back to the system there.
    m_dropping = util::dropMeanwhile(std::make_unique<SortedList>(std::move(m_sorted)));
    m_sorted.clear();
}

void LevelTree::AppendOtherPages() {
    TitleCache& titles = m_texts.titleCache;
    m_ui.appendStatusLine(titles.isEmpty() ? QStringLiteral("その他の HTM キャッシュ作成中")
                                           : QStringLiteral("その他の HTM 読み込み中"));
    dropSortedMeanwhile();
    // The row shows the title as the page has it; the sort key is its first 80 characters in
    // lower case, so the order is the same as when the key itself was shown. Each sorted entry
    // carries the number of its page here in place of a serial (the order does not depend on it).
    // The pages' titles and file names wait for their rows one after another in one string.
    struct OtherPage {
        quint32 start; // of the title, the file name right after it
        quint32 titleLength;
        quint32 fileLength;
        qint32 serial;
    };
    std::vector<OtherPage> pages;
    QString pageTexts;
    const ScanList& scan = m_texts.scan.scanList;
    ProgressSteps progress(m_ui, m_state, scan.size());
    for (int i = 0; i < scan.size(); ++i) {
        if (!progress.at(i))
            return;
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
        const QStringView shown = trimmedOfBlanks(title);
        const QString file = shownFileName(m_folders, path);
        m_sorted.add(shown.left(80).toString().toLower(), qint32(pages.size()));
        pages.push_back(OtherPage{quint32(pageTexts.size()), quint32(shown.size()), quint32(file.size()), r.serial});
        pageTexts.append(shown);
        pageTexts.append(file);
    }
    const QList<SortedList::Entry>& others = m_sorted.sorted();
    m_rows.reserve(m_rows.size() + pages.size());
    m_position.reserve(m_position.size() + pages.size());
    for (const SortedList::Entry& e : others) {
        const OtherPage& page = pages[size_t(e.serial)];
        const QStringView texts = QStringView(pageTexts).mid(page.start, page.titleLength + page.fileLength);
        Row row = writeRow(texts.left(page.titleLength), QStringView(), texts.mid(page.titleLength), false);
        row.level = 1;
        row.state = StatePage;
        row.serial = page.serial;
        appendRow(row);
        showEarlyRowsOnce();
    }
}

void LevelTree::FinishAssembly() {
    m_sorted.clear();
    if (m_dropping.valid())
        m_dropping.wait();
    Catalogue& catalogue = m_texts.catalogue;
    catalogue = takeCatalogue();
    ++m_state.catalogueGeneration;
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
