#include "catalogue/CacheIndexReader.h"

#include "catalogue/CatalogueUi.h"
#include "catalogue/SafeNames.h"
#include "catalogue/Ie5Index.h"
#include "catalogue/Separators.h"
#include "platform/FileSystem.h"
#include "platform/SystemTime.h"
#include "platform/TextCodec.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"
#include "util/DateStamp.h"
#include "util/LongWork.h"
#include "util/Parallel.h"
#include "util/Paths.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace catalogue {

namespace {

constexpr char HttpPrefix[] = "http://";
// Must match the length of HttpPrefix without its NUL: the scanners add it to a hit's offset to
// reach the address, which is stored without the prefix.
constexpr qsizetype HttpLength = 7;
// The records of a history index file are made on at most this many threads.
constexpr int HistoryRecordMakers = 4;

// One field of an index file as text: plain ASCII directly, anything else decoded by the
// foreign-file rule and made displayable.
QString fieldText(const char* data, qsizetype length) {
    bool ascii = true;
    // Stops at the first byte outside ASCII. An empty field counts as ASCII and gives an empty
    // string.
    for (qsizetype i = 0; i < length && ascii; ++i)
        ascii = uchar(data[i]) < 0x80;
    if (ascii)
        return QString::fromLatin1(data, length);
    const platform::DecodedText decoded = platform::decodeForeign(QByteArray(data, length));
    return platform::displayText(decoded.text, decoded.encoding);
}

bool hasControlBytes(const char* data, qsizetype length) {
    for (qsizetype i = 0; i < length; ++i) {
        // The cast matters where char is signed: bytes from 0x80 up would be negative there and
        // count as control bytes, so addresses and names in Japanese would be dropped.
        if (uchar(data[i]) < 0x20 || uchar(data[i]) == 0x7F)
            return true;
    }
    return false;
}

const QString& indexFilePattern() {
    static const QString pattern = QStringLiteral("MM*.DAT");
    return pattern;
}

// The index files among the entries of a listing, in its order.
QList<QString> indexFileNames(const QList<platform::FindEntry>& listing) {
    QList<QString> names;
    for (const platform::FindEntry& e : listing) {
        // A listing of "*.*" needs this filter; one already narrowed to the pattern passes through
        // it unchanged, so both overloads of readCacheIndexFiles can share the code.
        if (!e.isFolder() && platform::matchesWildcards(indexFilePattern(), e.name))
            names.append(e.name);
    }
    return names;
}

} // namespace

QList<CacheIndexEntry> cacheIndexEntries(const QByteArray& bytes, const QString& subfolderName) {
    QList<CacheIndexEntry> entries;
    const char* data = bytes.constData();
    qsizetype from = 0;
    while (true) {
        const qsizetype http = bytes.indexOf(HttpPrefix, from);
        if (http < 0)
            return entries;
        const qsizetype address = http + HttpLength;
        const qsizetype addressEnd = bytes.indexOf('\0', address);
        if (addressEnd < 0)
            return entries;
        from = addressEnd + 1;
        const qsizetype nameEnd = bytes.indexOf('\0', addressEnd + 1);
        if (nameEnd < 0)
            continue;
        const qsizetype nameLength = nameEnd - addressEnd - 1;
        if (nameLength == 0 || hasControlBytes(data + address, addressEnd - address) ||
            hasControlBytes(data + addressEnd + 1, nameLength))
            continue;
        const QString name = fieldText(data + addressEnd + 1, nameLength);
        // A cache file name is a plain name inside its subfolder.
        if (!isReachableName(name))
            continue;
        entries.append(
            {fieldText(data + address, addressEnd - address).toLower(), util::JoinPath(subfolderName, name).toLower()});
    }
}

void scanCacheIndexBytes(const QByteArray& bytes, const QString& subfolderName, CacheIndexList& list) {
    for (const CacheIndexEntry& e : cacheIndexEntries(bytes, subfolderName))
        list.append(e.address, e.path);
}

CacheIndexFiles readCacheIndexFiles(const QString& subfolder) {
    return readCacheIndexFiles(subfolder, platform::findFiles(util::JoinPath(subfolder, indexFilePattern())));
}

CacheIndexFiles readCacheIndexFiles(const QString& subfolder, const QList<platform::FindEntry>& listing) {
    CacheIndexFiles read;
    read.subfolder = subfolder;
    const QString subfolderName = util::FileNameOf(subfolder);
    for (const QString& name : indexFileNames(listing)) {
        CacheIndexFiles::File file;
        file.path = util::JoinPath(subfolder, name);
        file.length = platform::fileLength(file.path);
        // A length of -1 also passes, so a file that could not be measured is still tried; if the
        // read succeeds, its records count as usual.
        if (file.length <= MaxIndexFileBytes) {
            if (const std::optional<QByteArray> bytes = platform::readFile(file.path))
                file.entries = cacheIndexEntries(*bytes, subfolderName);
        }
        // Added even when nothing was read, because reportCacheIndexFiles finds the failures by
        // their missing entries.
        read.files.append(std::move(file));
    }
    return read;
}

void reportCacheIndexFiles(const CacheIndexFiles& read, settings::SettingsStore& settings, CatalogueUi& ui) {
    for (const CacheIndexFiles::File& file : read.files) {
        if (file.length > MaxIndexFileBytes) {
            ReportFatal(ui, QStringLiteral("ReadActualList"), ErrorOutOfMemory, errorDescription(ErrorOutOfMemory));
        } else if (!file.entries) {
            const int error = file.length < 0 ? ErrorFileNotFound : ErrorDeviceIO;
            ReportFatal(ui, QStringLiteral("ReadActualList"), error, errorDescription(error));
        }
    }
    settings.writeText(settings::keys::LastAppend, QString());
}

void appendCacheIndexFiles(const CacheIndexFiles& read, CacheIndexList& list) {
    // Set even if no file gives a record: the list then stores as the lone CR instead of the empty
    // text of a list never built.
    list.setBuilt(true);
    for (const CacheIndexFiles::File& file : read.files) {
        if (file.length > MaxIndexFileBytes || !file.entries)
            continue;
        for (const CacheIndexEntry& e : *file.entries)
            list.append(e.address, e.path);
    }
}

void takeCacheIndexFiles(const CacheIndexFiles& read, CacheIndexList& list, settings::SettingsStore& settings,
                         CatalogueUi& ui) {
    appendCacheIndexFiles(read, list);
    reportCacheIndexFiles(read, settings, ui);
}

void ReadCacheIndex(const QString& subfolder, CacheIndexList& list, settings::SettingsStore& settings,
                    CatalogueUi& ui) {
    takeCacheIndexFiles(readCacheIndexFiles(subfolder), list, settings, ui);
}

QStringList historyIndexFiles(const QString& historyFolder) {
    QStringList files;
    for (const platform::FindEntry& e : platform::findFiles(util::JoinPath(historyFolder, QStringLiteral("MM*.DAT")))) {
        if (!e.isFolder())
            files.append(util::JoinPath(historyFolder, e.name));
    }
    return files + ie5HistoryIndexFiles(historyFolder);
}

bool HistoryIndexChanged(const QString& historyFolder, settings::SettingsStore& settings,
                         QList<PendingSetting>* pending) {
    bool changed = false;
    bool any = false;
    const qsizetype base = historyFolder.size() + (historyFolder.endsWith(u'\\') ? 0 : 1);
    for (const QString& file : historyIndexFiles(historyFolder)) {
        const std::optional<quint64> writeTime = platform::fileWriteTime(file);
        if (!writeTime)
            continue;
        any = true;
        const QString stamp = util::DateStamp(platform::dateTimeText(platform::fileTimeToDateTime(*writeTime)));
        // Every index of the later browsers is named index.dat: its path inside the history
        // folder tells them apart ("History.IE5\indexLast").
        const QString relative = file.mid(base);
        const QString name =
            relative.contains(u'\\') ? relative.left(relative.lastIndexOf(u'.')) : util::BaseNameOf(relative);
        const QString key = settings::keys::historyStampKey(name);
        if (settings.readText(key) != stamp) {
            changed = true;
            if (pending)
                pending->append({key, stamp});
            else
                settings.writeText(key, stamp);
        }
    }
    return changed || !any;
}

// Examples: "a.jp/pic.gif" fails and "a.jp/index.html" passes. "a.jp/dir/" passes because its last
// segment is empty, and "a.jp" because it has no slash.
bool passesHtmlFilter(const QString& address) {
    const qsizetype slash = address.lastIndexOf(u'/');
    if (slash < 0)
        return true;
    const QString last = address.mid(slash + 1).toLower();
    return !last.contains(u'.') || last.contains(QStringLiteral("htm"));
}

namespace {

// The history record of an address found at [address, nul), or nothing when it is skipped.
std::optional<HistoryRecord> historyRecordAt(const QByteArray& bytes, qsizetype address, qsizetype nul, bool from256) {
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    if (hasControlBytes(data + address, nul - address))
        return std::nullopt;
    HistoryRecord r;
    r.address = fieldText(data + address, nul - address);
    if (!passesHtmlFilter(r.address))
        return std::nullopt;
    // The title starts N bytes after the count byte and ends at the first NUL from one byte
    // further on (or at the end of the file).
    if (nul + 1 < size) {
        // With the address's NUL at 20 and a count byte of 3 at 21, the title starts at 24 and
        // bytes 22 and 23 are skipped. A start beyond the file leaves the title empty but keeps
        // the record.
        const qsizetype n = uchar(data[nul + 1]);
        const qsizetype start = nul + 1 + n;
        if (start < size) {
            qsizetype end = bytes.indexOf('\0', std::min(start + 1, size));
            if (end < 0)
                end = size;
            // A NUL right at start gives an empty title, even though the search for the end began
            // one byte later.
            qsizetype cut = bytes.indexOf('\0', start);
            if (cut < 0 || cut > end)
                cut = end;
            QString title = fieldText(data + start, cut - start);
            for (QChar& c : title) {
                if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                    c = u' ';
            }
            r.title = title;
        }
    }
    r.from256 = from256;
    return r;
}

} // namespace

HistoryRecordList scanHistoryIndexBytes(const QByteArray& bytes, bool from256) {
    // Where the addresses are is found in one pass (each search starts after the last address),
    // which is quick; making the records from them, the decoding, is shared out over a few
    // threads in blocks and collected in file order.
    std::vector<std::pair<qsizetype, qsizetype>> found; // address, its NUL
    qsizetype from = 0;
    while (true) {
        const qsizetype http = bytes.indexOf(HttpPrefix, from);
        if (http < 0)
            break;
        const qsizetype address = http + HttpLength;
        const qsizetype nul = bytes.indexOf('\0', address);
        if (nul < 0)
            break;
        // Only the address is passed over; the count byte and title are searched as well, as their
        // extent is not checked in this pass.
        from = nul + 1;
        found.emplace_back(address, nul);
    }
    constexpr qsizetype Block = 8192;
    // Rounds up: 8193 addresses make 2 blocks, the second with a single address, and no addresses
    // make none.
    const qsizetype blocks = (qsizetype(found.size()) + Block - 1) / Block;
    // Each block's records are packed where they are made and taken over as they stand.
    std::vector<HistoryRecordList> made(static_cast<size_t>(blocks));
    // Needs no lock: the workers only read `bytes` and `found`, and each block appends to its own
    // element of `made`, which is sized beforehand and must not grow here.
    util::runInParallel(blocks, HistoryRecordMakers, [&](qsizetype block) {
        const size_t end = std::min(found.size(), size_t((block + 1) * Block));
        for (size_t i = size_t(block * Block); i < end; ++i) {
            if (std::optional<HistoryRecord> r = historyRecordAt(bytes, found[i].first, found[i].second, from256))
                made[size_t(block)].append(*r);
        }
    });
    HistoryRecordList records;
    // Joined by block number, so the order does not depend on which thread finished first.
    for (HistoryRecordList& part : made)
        records += std::move(part);
    return records;
}

HistoryRecordList HistoryRecords(const QString& indexFile, CatalogueUi* ui) {
    if (util::FileNameOf(indexFile).compare(Ie5IndexName, Qt::CaseInsensitive) == 0) {
        // The read takes part in the window's long work: its count shows the records read,
        // and a stop ends it (the assembly then sees the stop before its next row).
        util::WorkScope scope(ui ? ui->longWork() : nullptr, QString(), 0);
        const Ie5Index index =
            readIe5Index(indexFile, ui && ui->longWork() ? [&scope](qsizetype taken) { return scope.next(taken); }
                                                         : std::function<bool(qsizetype)>());
        if (ui && index.worthReporting())
            reportDamagedIndex(*ui, indexFile);
        return ie5HistoryRecords(index);
    }
    if (platform::fileLength(indexFile) > MaxIndexFileBytes)
        return {};
    const std::optional<QByteArray> bytes = platform::readFile(indexFile);
    if (!bytes)
        return {};
    return scanHistoryIndexBytes(*bytes, indexFile.contains(QStringLiteral("256")));
}

HistoryRecordList ie5HistoryRecords(const Ie5Index& index) {
    HistoryRecordList records;
    for (const Ie5Record& r : index.records) {
        HistoryRecord h;
        h.address = ie5Address(r.location);
        const bool control = std::any_of(h.address.cbegin(), h.address.cend(),
                                         [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
        if (h.address.isEmpty() || control || !passesHtmlFilter(h.address))
            continue;
        h.title = r.title;
        // The history of the later browsers keeps every visited page, as MM256.DAT did, and its
        // records hold their addresses exactly.
        h.from256 = true;
        h.exact = true;
        records.append(h);
    }
    return records;
}

QString errorDescription(int errorNumber) {
    // Numbers without a case of their own get the general message, so the result is never empty.
    switch (errorNumber) {
    case ErrorOutOfMemory:
        return QStringLiteral("メモリが不足しています。");
    case ErrorFileNotFound:
        return QStringLiteral("ファイルが見つかりません。");
    case ErrorDeviceIO:
        return QStringLiteral("デバイス I/O エラーです。");
    default:
        return QStringLiteral("アプリケーション定義またはオブジェクト定義のエラーです。");
    }
}

QString fatalErrorText(const QString& procedure, int errorNumber, const QString& description) {
    // The two CRs leave a blank line between the routine's name and the line with number and
    // description.
    return procedure + QStringLiteral(" でエラーが発生しました") + sep::CR + sep::CR + QStringLiteral("  (") +
           settings::SettingsStore::numberText(errorNumber) + QStringLiteral(") ") + description;
}

void ReportFatal(CatalogueUi& ui, const QString& procedure, int errorNumber, const QString& description) {
    ui.reportError(fatalErrorText(procedure, errorNumber, description));
}

void reportDamagedIndex(CatalogueUi& ui, const QString& indexFile) {
    ReportFatal(ui, QStringLiteral("ReadActualList"), ErrorDeviceIO,
                errorDescription(ErrorDeviceIO) + QStringLiteral("  ") + indexFile);
}

} // namespace catalogue
