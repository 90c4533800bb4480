#include "catalogue/BrowserCache.h"

#include "catalogue/BodyDecoder.h"
#include "catalogue/BrowserCacheView.h"
#include "catalogue/ChromiumBlockfileCache.h"
#include "catalogue/HttpHead.h"
#include "catalogue/ChromiumSimpleCache.h"
#include "catalogue/FirefoxCache.h"
#include "catalogue/TitleReader.h"
#include "platform/FileSystem.h"
#include "platform/ReaderProcess.h"
#include "platform/RecordFrames.h"
#include "platform/TextCodec.h"
#include "util/Parallel.h"
#include "util/Paths.h"

#include <QFile>
#include <QHash>
#include <QtEndian>

#include <array>
#include <future>
#include <memory>
#include <mutex>
#include <system_error>

namespace catalogue {

namespace {

// Most entries hold their headers within the last few kilobytes; the first read takes this
// much of each end and a second read what a larger entry needs.
constexpr qint64 FirstRead = 16 * 1024;
// Enough of a compressed body to give the first 8192 bytes of the page.
constexpr qint64 CompressedTitleBytes = 128 * 1024;

bool isHexName(const QString& name, int digits) {
    if (name.size() != digits)
        return false;
    for (QChar c : name) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return false;
    }
    return true;
}

bool isSimpleEntryName(const QString& name) {
    return name.size() == 18 && name.endsWith(QLatin1String("_0")) && isHexName(name.left(16), 16);
}

quint32 magicOf(const QString& path) {
    const std::optional<QByteArray> head = platform::readFileHead(path, 4);
    if (!head || head->size() < 4)
        return 0;
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(head->constData()));
}

bool isFolder(const QString& path) {
    const std::optional<platform::FindEntry> e = platform::findEntry(path);
    return e && e->isFolder();
}

FilePieces piecesOf(const platform::FileEnds& ends) {
    return FilePieces{ends.head, ends.tail, ends.size};
}

// Reads an entry file's ends, again with larger ends while the parser asks for more.
template <typename Parse>
auto readEntry(const QString& path, qint64 maxBytes, FilePieces& pieces, Parse parse) -> decltype(parse(FilePieces{})) {
    qint64 head = FirstRead;
    qint64 tail = FirstRead;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::optional<platform::FileEnds> ends = platform::readFileEnds(path, head, tail);
        decltype(parse(FilePieces{})) result;
        if (!ends) {
            result.error = QStringLiteral("cannot be read");
            return result;
        }
        pieces = piecesOf(*ends);
        result = parse(pieces);
        const qint64 needHead = result.headNeeded;
        const qint64 needTail = result.tailNeeded;
        if (needHead == 0 && needTail == 0)
            return result;
        if (needHead > maxBytes || needTail > maxBytes) {
            result.error = QStringLiteral("headers too large");
            result.headNeeded = result.tailNeeded = 0;
            return result;
        }
        head = std::max(head, needHead);
        tail = std::max(tail, needTail);
    }
    decltype(parse(FilePieces{})) result;
    result.error = QStringLiteral("headers not found");
    return result;
}

// The first `length` stored bytes of a body: from the pieces of its entry file read already
// when they hold them, else read from the file.
QByteArray storedStart(const FilePieces& pieces, const QString& folder, const CachedResponse& r, qint64 length) {
    length = std::min(length, r.bodyLength);
    if (pieces.has(r.bodyOffset, length))
        return pieces.bytes(r.bodyOffset, length);
    return readStoredBody(folder, r, length).value_or(QByteArray());
}

// When `r` is a page: its title, from its first 8192 decoded bytes; nothing for other
// answers. `stored(n)` gives the first n stored bytes of its body. A compressed body is first
// tried with the bytes at hand (the piece of the file read already), then with more when they
// gave too little.
template <typename Stored> std::optional<QString> titleOf(const CachedResponse& r, Stored stored) {
    const HttpHead head = parseHttpHead(r.head);
    if (!head.isPage())
        return std::nullopt;
    const bool encoded = !head.contentEncoding.isEmpty() && head.contentEncoding != QLatin1String("identity");
    std::optional<DecodedBody> body =
        decodeBody(stored(encoded ? FirstRead : TitleHeadBytes), head.contentEncoding, TitleHeadBytes);
    if (encoded && body && !body->complete && body->bytes.size() < TitleHeadBytes && r.bodyLength > FirstRead)
        body = decodeBody(stored(CompressedTitleBytes), head.contentEncoding, TitleHeadBytes);
    return body ? titleOfHead(withHeaderCharset(body->bytes, head.charset), true) : QString();
}

// What reading one entry gave: its answer and title, or that it is damaged.
struct EntryRead {
    std::optional<CachedResponse> response;
    std::optional<QString> title;
};

// Firefox's result has no head request; give it the same shape as Chromium's.
struct FirefoxRead {
    std::optional<CachedResponse> response;
    qint64 headNeeded = 0;
    qint64 tailNeeded = 0;
    QString error;
};

// Entry files are read on a few threads (each costs a few system calls and, for a compressed
// page, an inflation), their results taken in listing order.
constexpr int ReadThreads = 4;
// They are read in batches, each on the reader threads while the calling thread hands over the
// answers of the batch before, so that whoever takes them (the reader process writing them to
// the program) works while the later ones are read.
constexpr qsizetype Batch = 2048;

// Reads entries 0 to count - 1 with `readOne` (on several threads at once) and gives each to
// `take` (on the calling thread) in their order.
template <typename ReadOne, typename Take> void readInOrder(qsizetype count, ReadOne readOne, Take take) {
    const auto readBatch = [&](qsizetype start, std::vector<EntryRead>& out) {
        util::runInParallel(qsizetype(out.size()), ReadThreads,
                            [&](qsizetype i) { out[size_t(i)] = readOne(start + i); });
    };
    std::vector<EntryRead> current(size_t(std::min(Batch, count)));
    readBatch(0, current);
    for (qsizetype start = 0; start < count;) {
        const qsizetype nextStart = start + qsizetype(current.size());
        // `next` outlives `ahead`, whose end waits for the batch being read into it.
        std::vector<EntryRead> next(size_t(std::min(Batch, count - nextStart)));
        std::future<void> ahead;
        if (!next.empty()) {
            try {
                ahead = std::async(std::launch::async, [&] { readBatch(nextStart, next); });
            } catch (const std::system_error&) {
                // No thread to be had: the batch is read after this one is handed over.
            }
        }
        for (qsizetype i = 0; i < qsizetype(current.size()); ++i)
            take(start + i, current[size_t(i)]);
        if (ahead.valid())
            ahead.get();
        else if (!next.empty())
            readBatch(nextStart, next);
        current = std::move(next);
        start = nextStart;
    }
}

template <typename ReadOne>
void readEntries(const QStringList& names, const QString& prefix, ReadOne readOne, BrowserCacheRead& read,
                 const BrowserCacheAnswerFn& take) {
    readInOrder(
        names.size(), [&](qsizetype i) { return readOne(names.at(i)); },
        [&](qsizetype i, EntryRead& entry) {
            if (entry.response)
                take(std::move(*entry.response), std::move(entry.title));
            else
                read.damaged.append(prefix + names.at(i));
        });
}

void readFirefox(const QString& folder, const BrowserCacheLimits& limits, BrowserCacheRead& read,
                 const BrowserCacheAnswerFn& take) {
    const QString entries = util::JoinPath(folder, QStringLiteral("entries"));
    QStringList names;
    for (const platform::FindEntry& e : platform::findFiles(util::JoinPath(entries, QStringLiteral("*.*")))) {
        if (names.size() < limits.maxEntries && !e.isFolder() && isHexName(e.name, 40))
            names.append(e.name);
    }
    const QString prefix = QStringLiteral("entries/");
    readEntries(
        names, prefix,
        [&](const QString& name) {
            FilePieces pieces;
            const FirefoxRead entry =
                readEntry(util::JoinPath(entries, name), limits.maxMetadataBytes, pieces, [](const FilePieces& f) {
                    FirefoxEntryResult r = parseFirefoxEntry(f);
                    return FirefoxRead{r.response, 0, r.tailNeeded, r.error};
                });
            EntryRead out;
            if (entry.response) {
                out.response = entry.response;
                out.response->file = prefix + name;
                out.title = titleOf(*out.response,
                                    [&](qint64 length) { return storedStart(pieces, folder, *out.response, length); });
            }
            return out;
        },
        read, take);
}

void readSimple(const QString& folder, const BrowserCacheLimits& limits, BrowserCacheRead& read,
                const BrowserCacheAnswerFn& take) {
    QStringList names;
    for (const platform::FindEntry& e : platform::findFiles(util::JoinPath(folder, QStringLiteral("*_0")))) {
        if (names.size() < limits.maxEntries && !e.isFolder() && isSimpleEntryName(e.name))
            names.append(e.name);
    }
    readEntries(
        names, QString(),
        [&](const QString& name) {
            FilePieces pieces;
            const ChromiumEntryResult entry = readEntry(util::JoinPath(folder, name), limits.maxMetadataBytes, pieces,
                                                        [](const FilePieces& f) { return parseSimpleEntry(f); });
            EntryRead out;
            if (entry.response) {
                out.response = entry.response;
                out.response->file = name;
                out.title = titleOf(*out.response,
                                    [&](qint64 length) { return storedStart(pieces, folder, *out.response, length); });
            }
            return out;
        },
        read, take);
}

// The files of a blockfile cache as its reader asks for them. The index and the block files of
// 256-byte blocks (which hold every entry, so the walk from entry to entry touches all of them)
// are read whole at once; the other block files, which hold the larger headers and the bodies,
// are held open and read a range at a time where an answer needs one, and the separate "f_"
// files are read only where a body is wanted. A file that cannot be read gives nothing.
class BlockfileFiles {
public:
    explicit BlockfileFiles(const QString& folder) : m_folder(folder) {
        constexpr qint64 MaxWholeFile = 512LL * 1024 * 1024;
        const auto whole = [&](const QString& path) {
            const qint64 size = platform::fileLength(path);
            return size > 0 && size <= MaxWholeFile ? platform::readFile(path).value_or(QByteArray()) : QByteArray();
        };
        m_index = whole(util::JoinPath(folder, QStringLiteral("index")));
        for (size_t i = 0; i < m_blocks.size(); ++i) {
            const QString path = util::JoinPath(folder, QStringLiteral("data_%1").arg(i));
            const std::optional<QByteArray> header = platform::readFileHead(path, 16);
            const bool entryBlocks = header && header->size() == 16 &&
                                     qFromLittleEndian<quint32>(header->constData() + 12) == EntryBlockSize;
            if (entryBlocks)
                m_blocks[i].whole = whole(path);
            else
                m_blocks[i].ranges = std::make_unique<platform::FileReader>(path);
        }
    }

    QByteArray read(const QString& name, qint64 offset, qint64 length) const {
        if (offset < 0 || length < 0)
            return QByteArray();
        if (name.startsWith(QLatin1String("f_")))
            return platform::readFileRange(util::JoinPath(m_folder, name), offset, length).value_or(QByteArray());
        const int blockFile =
            name.size() == 6 && name.startsWith(QLatin1String("data_")) ? name.at(5).unicode() - u'0' : -1;
        const QByteArray* bytes = nullptr;
        if (name == QLatin1String("index")) {
            bytes = &m_index;
        } else if (blockFile >= 0 && blockFile < int(m_blocks.size())) {
            const Blocks& blocks = m_blocks[size_t(blockFile)];
            if (blocks.ranges)
                return blocks.ranges->read(offset, length).value_or(QByteArray());
            bytes = &blocks.whole;
        }
        if (!bytes || offset >= bytes->size())
            return QByteArray();
        return bytes->mid(qsizetype(offset), qsizetype(std::min<qint64>(length, bytes->size() - offset)));
    }

private:
    static constexpr quint32 EntryBlockSize = 256;
    struct Blocks {
        QByteArray whole;
        std::unique_ptr<platform::FileReader> ranges;
    };
    QString m_folder;
    QByteArray m_index;
    std::array<Blocks, 4> m_blocks; // data_0 .. data_3
};

void readBlockfile(const QString& folder, const BrowserCacheLimits& limits, BrowserCacheRead& read,
                   const BrowserCacheAnswerFn& take) {
    const BlockfileFiles files(folder);
    const BlockfileReadFn fileRead = [&files](const QString& name, qint64 offset, qint64 length) {
        return files.read(name, offset, length);
    };
    const ChromiumBlockfileCache cache(fileRead);
    // The walk only follows the links; the entries' answers and the pages' titles are then
    // taken on a few threads, in the walk's order.
    const ChromiumBlockfileCache::Walk walk = cache.walk(limits.maxEntries);
    read.error = walk.error;
    int damaged = walk.damagedEntries;
    readInOrder(
        walk.entries.size(),
        [&](qsizetype i) {
            EntryRead out;
            out.response = cache.entry(walk.entries.at(i));
            if (out.response) {
                const CachedResponse& r = *out.response;
                out.title = titleOf(r, [&](qint64 length) {
                    return r.file.isEmpty() ? QByteArray()
                                            : fileRead(r.file, r.bodyOffset, std::min(length, r.bodyLength));
                });
            }
            return out;
        },
        [&](qsizetype, EntryRead& entry) {
            if (entry.response)
                take(std::move(*entry.response), std::move(entry.title));
            else
                ++damaged;
        });
    for (int i = 0; i < damaged; ++i)
        read.damaged.append(QStringLiteral("index"));
}

} // namespace

std::optional<BrowserCacheKind> browserCacheKindOf(const QString& folder) {
    if (isFolder(util::JoinPath(folder, QStringLiteral("entries"))) &&
        util::FileNameOf(folder).compare(QLatin1String("cache2"), Qt::CaseInsensitive) == 0)
        return BrowserCacheKind::Firefox;
    const QString index = util::JoinPath(folder, QStringLiteral("index"));
    const quint32 magic = magicOf(index);
    if (magic == BlockfileIndexMagic)
        return BrowserCacheKind::ChromiumBlockfile;
    if (magic == quint32(SimpleInitialMagic) || isFolder(util::JoinPath(folder, QStringLiteral("index-dir"))))
        return BrowserCacheKind::ChromiumSimple;
    return std::nullopt;
}

namespace {

QList<BrowserCacheFolder> walkForBrowserCaches(const QString& folder) {
    QList<BrowserCacheFolder> found;
    if (const std::optional<BrowserCacheKind> kind = browserCacheKindOf(folder)) {
        found.append({*kind, folder});
        return found;
    }
    // A breadth-first walk of the profile folders below; a folder listing at most per folder,
    // and a bound on the folders listed so that a whole disk given by mistake stays quick.
    constexpr int MaxFolders = 4000;
    QList<std::pair<QString, int>> queue{{folder, 0}};
    for (qsizetype i = 0; i < queue.size() && i < MaxFolders; ++i) {
        const auto [path, depth] = queue.at(i);
        // Only the subfolders matter: the listing skips the files without a look at each, so an
        // IE3 cache's subfolders of thousands of pages cost their names alone.
        for (const platform::FindEntry& e : platform::findFolders(path)) {
            if (e.isLink() || e.name.startsWith(u'.'))
                continue;
            const QString sub = util::JoinPath(path, e.name);
            const bool cacheName = e.name.compare(QLatin1String("cache2"), Qt::CaseInsensitive) == 0 ||
                                   e.name.compare(QLatin1String("Cache"), Qt::CaseInsensitive) == 0 ||
                                   e.name.compare(QLatin1String("Cache_Data"), Qt::CaseInsensitive) == 0;
            if (cacheName) {
                if (const std::optional<BrowserCacheKind> kind = browserCacheKindOf(sub)) {
                    found.append({*kind, sub});
                    continue;
                }
            }
            if (depth + 1 < MaxProfileDepth)
                queue.append({sub, depth + 1});
        }
    }
    return found;
}

// The walk that findBrowserCachesAhead started, and its folder.
struct WalkAhead {
    std::mutex lock;
    QString folder;
    std::future<QList<BrowserCacheFolder>> answer;
};

WalkAhead& walkAhead() {
    static WalkAhead ahead;
    return ahead;
}

} // namespace

void findBrowserCachesAhead(const QString& folder) {
    WalkAhead& ahead = walkAhead();
    const std::lock_guard<std::mutex> lock(ahead.lock);
    if (ahead.answer.valid() || folder.isEmpty())
        return;
    try {
        ahead.answer = std::async(std::launch::async, walkForBrowserCaches, folder);
        ahead.folder = folder;
    } catch (const std::system_error&) {
        // No thread to be had: the question walks the folder itself.
    }
}

void dropBrowserCachesAhead() {
    WalkAhead& ahead = walkAhead();
    std::future<QList<BrowserCacheFolder>> unused;
    {
        const std::lock_guard<std::mutex> lock(ahead.lock);
        unused = std::move(ahead.answer);
        ahead.folder.clear();
    }
    // The walk ends before it goes, outside the lock.
    if (unused.valid())
        unused.wait();
}

QList<BrowserCacheFolder> findBrowserCaches(const QString& folder) {
    WalkAhead& ahead = walkAhead();
    std::future<QList<BrowserCacheFolder>> answer;
    bool same = false;
    {
        const std::lock_guard<std::mutex> lock(ahead.lock);
        same = ahead.answer.valid() && ahead.folder == folder;
        answer = std::move(ahead.answer);
        ahead.folder.clear();
    }
    if (same)
        return answer.get();
    if (answer.valid())
        answer.wait(); // another folder's walk, not used
    return walkForBrowserCaches(folder);
}

BrowserCacheRead readBrowserCache(const BrowserCacheFolder& cache, const BrowserCacheAnswerFn& take,
                                  const BrowserCacheLimits& limits) {
    BrowserCacheRead read;
    switch (cache.kind) {
    case BrowserCacheKind::Firefox:
        readFirefox(cache.folder, limits, read, take);
        break;
    case BrowserCacheKind::ChromiumSimple:
        readSimple(cache.folder, limits, read, take);
        break;
    case BrowserCacheKind::ChromiumBlockfile:
        readBlockfile(cache.folder, limits, read, take);
        break;
    }
    return read;
}

BrowserCacheRead readBrowserCache(const BrowserCacheFolder& cache, const BrowserCacheLimits& limits) {
    QList<CachedResponse> responses;
    QHash<int, QString> titles;
    BrowserCacheRead read = readBrowserCache(
        cache,
        [&](CachedResponse&& r, std::optional<QString>&& title) {
            if (title)
                titles.insert(int(responses.size()), std::move(*title));
            responses.append(std::move(r));
        },
        limits);
    read.responses = std::move(responses);
    read.titles = std::move(titles);
    return read;
}

std::optional<QByteArray> readStoredBody(const QString& cacheFolder, const CachedResponse& response, qint64 maxBytes) {
    if (response.bodyLength == 0 || response.file.isEmpty())
        return QByteArray();
    QString relative = response.file;
    relative.replace(u'/', u'\\');
    const qint64 length = std::min(response.bodyLength, maxBytes);
    std::optional<QByteArray> bytes =
        platform::readFileRange(util::JoinPath(cacheFolder, relative), response.bodyOffset, length);
    if (!bytes || bytes->size() != length)
        return std::nullopt;
    return bytes;
}

const char* readerModeOf(BrowserCacheKind kind) {
    switch (kind) {
    case BrowserCacheKind::Firefox:
        return "firefox-cache";
    case BrowserCacheKind::ChromiumSimple:
        return "chromium-simple";
    case BrowserCacheKind::ChromiumBlockfile:
        return "chromium-blockfile";
    }
    return "";
}

namespace {

// A text of the reader's output: valid UTF-8, else nothing.
std::optional<QString> utf8Text(std::string_view bytes) {
    const QByteArray raw = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
    if (!platform::isValidUtf8(raw))
        return std::nullopt;
    return QString::fromUtf8(raw);
}

// The names of the files that hold bodies in the caches: nothing else may be read as one.
// "entries/" + 40 hex digits (Firefox), 16 hex digits + "_0" (Simple), "data_" + 1 to 3
// digits or "f_" + 6 or 7 hex digits (blockfile).
bool isBodyFileName(const QString& name) {
    if (name.isEmpty())
        return true;
    if (name.startsWith(QLatin1String("entries/")))
        return isHexName(name.mid(8), 40);
    if (isSimpleEntryName(name))
        return true;
    if (name.startsWith(QLatin1String("data_")) && name.size() >= 6 && name.size() <= 8)
        return std::all_of(name.cbegin() + 5, name.cend(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; });
    if (name.startsWith(QLatin1String("f_")) && (name.size() == 8 || name.size() == 9))
        return isHexName(name.mid(2), int(name.size() - 2));
    return false;
}

QByteArray bytesOf(std::string_view v) {
    return QByteArray(v.data(), qsizetype(v.size()));
}

// Bytes of the files a cache folder holds (and its "entries" folder): the reader's limits
// grow with them.
qint64 cacheBytes(const BrowserCacheFolder& cache) {
    const QString folder = cache.kind == BrowserCacheKind::Firefox
                               ? util::JoinPath(cache.folder, QStringLiteral("entries"))
                               : cache.folder;
    qint64 total = 0;
    for (const platform::FindEntry& e : platform::findFiles(util::JoinPath(folder, QStringLiteral("*.*"))))
        total += e.isFolder() ? 0 : e.size;
    return total;
}

} // namespace

bool takeBrowserCacheFrame(BrowserCacheRead& read, char tag, std::string_view payload) {
    constexpr std::uint64_t MaxOffset = 1ULL << 40;
    platform::frames::Cursor in(payload);
    if (tag == 'X' || tag == 'B') {
        const std::optional<QString> text = utf8Text(in.bytes());
        if (!in.done() || !text)
            return false;
        (tag == 'X' ? read.error : read.damaged.emplace_back()) = *text;
        return true;
    }
    if (tag != 'R')
        return false;
    const std::optional<QString> url = utf8Text(in.bytes());
    const std::optional<QString> partition = utf8Text(in.bytes());
    const std::string_view head = in.bytes();
    const std::uint64_t fetched = in.u64();
    const std::optional<QString> file = utf8Text(in.bytes());
    const std::uint64_t offset = in.u64();
    const std::uint64_t length = in.u64();
    const std::uint8_t page = in.u8();
    const std::optional<QString> title = utf8Text(in.bytes());
    if (!in.done() || !url || !partition || !file || !title || !isBodyFileName(*file) || offset > MaxOffset ||
        length > MaxOffset || page > 1 || title->size() > MaxTitleLength || (!page && !title->isEmpty()) ||
        std::any_of(title->cbegin(), title->cend(),
                    [](QChar ch) { return ch.unicode() < 0x20 || ch.unicode() == 0x7F; }))
        return false;
    CachedResponse r;
    r.url = *url;
    r.partition = *partition;
    r.head = bytesOf(head);
    r.fetched = fetched;
    r.file = *file;
    r.bodyOffset = qint64(offset);
    r.bodyLength = qint64(length);
    if (page)
        read.titles.insert(int(read.responses.size()), *title);
    read.responses.append(r);
    return true;
}

BrowserCacheRead readBrowserCacheIsolated(const BrowserCacheFolder& cache, const ReadStepFn& step) {
    BrowserCacheRead read;
    const QString host = platform::hostPath(cache.folder);
    platform::ReaderProcess::KeepGoing keepGoing;
    if (step)
        keepGoing = [&read, &step] { return step(read.responses.size()); };
    const platform::ReaderProcess::Result result = platform::ReaderProcess::run(
        readerModeOf(cache.kind), {QFile::encodeName(host).toStdString()},
        platform::ReaderLimits::forFileOf(cacheBytes(cache)),
        [&read](char tag, std::string_view payload) { return takeBrowserCacheFrame(read, tag, payload); }, keepGoing);
    if (!result.finished()) {
        // What came before the damage showed is not trusted either.
        read = BrowserCacheRead();
        read.outcome = result.outcome == platform::ReaderProcess::Outcome::Stopped ? BrowserCacheRead::Outcome::Stopped
                                                                                   : BrowserCacheRead::Outcome::Damaged;
        read.error = result.reason.isEmpty() ? QStringLiteral("stopped") : result.reason;
    }
    return read;
}

} // namespace catalogue
