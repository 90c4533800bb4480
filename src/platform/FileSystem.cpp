// File services in the Windows path form over the host file system.
//
// Host paths are handled as bytes: names on disk are decoded with the lossless UTF-8 codec
// (a byte that is not UTF-8 becomes an escaped byte) and encoded back the same way, so every
// file can be reached, whatever its name. All access uses the POSIX calls directly: one
// readdir and one stat per entry for a listing, no Qt file-info objects.

#include "platform/FileSystem.h"

#include "platform/DriveMap.h"
#include "platform/FolderNames.h"
#include "platform/FolderSync.h"
#include "platform/TextCodec.h"
#include "platform/TrashFolder.h"

#include <QDir>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <shared_mutex>
#include <system_error>
#include <thread>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

constexpr quint64 kFileTimeEpochOffset = 11644473600ULL; // seconds from 1601-01-01 to 1970-01-01

QByteArray toHost(const QString& name) {
    return encode(name, Encoding::Utf8);
}
QString fromHost(const QByteArray& name) {
    return decode(name, Encoding::Utf8);
}

// The path a system call gets: the host root is kept as "" inside this file.
inline const char* sys(const QByteArray& hostPath) {
    return hostPath.isEmpty() ? "/" : hostPath.constData();
}

quint64 toFileTime(const struct timespec& t) {
    const qint64 seconds = qint64(t.tv_sec) + qint64(kFileTimeEpochOffset);
    if (seconds < 0)
        return 0;
    return quint64(seconds) * 10000000ULL + quint64(t.tv_nsec) / 100;
}

struct timespec fromFileTime(quint64 fileTime) {
    struct timespec t;
    t.tv_sec = time_t(qint64(fileTime / 10000000ULL) - qint64(kFileTimeEpochOffset));
    t.tv_nsec = long(fileTime % 10000000ULL) * 100;
    return t;
}

quint32 attributesOf(const struct stat& st, const QString& name) {
    quint32 attributes = S_ISDIR(st.st_mode) ? AttrDirectory : AttrArchive;
    if (!(st.st_mode & S_IWUSR))
        attributes |= AttrReadOnly;
    if (name.startsWith(u'.'))
        attributes |= AttrHidden;
    return attributes;
}

FindEntry entryOf(const QString& name, const struct stat& st) {
    FindEntry e;
    e.name = name;
    e.attributes = attributesOf(st, name);
    e.size = S_ISDIR(st.st_mode) ? 0 : qint64(st.st_size);
    e.writeTime = toFileTime(st.st_mtim);
    return e;
}

// ---- Windows path parsing ----------------------------------------------------------------

struct ParsedPath {
    bool ok = false;
    QChar letter;
    QList<QStringView> components; // "." and ".." applied, empty components dropped
    bool trailingSeparator = false;
};

ParsedPath parse(const QString& windowsPath) {
    ParsedPath p;
    // A NUL would end the host path early and name another file: such a path names nothing.
    if (windowsPath.size() < 2 || windowsPath[1] != u':' || !windowsPath[0].isLetter() ||
        windowsPath[0].unicode() > 0x7F || windowsPath.contains(QChar(0)))
        return p;
    p.letter = windowsPath[0].toUpper();
    const QStringView rest = QStringView(windowsPath).mid(2);
    p.trailingSeparator = !rest.isEmpty() && (rest.back() == u'\\' || rest.back() == u'/');
    p.components.reserve(16); // one allocation for the paths the program uses
    qsizetype start = 0;
    for (qsizetype i = 0; i <= rest.size(); ++i) {
        if (i < rest.size() && rest[i] != u'\\' && rest[i] != u'/')
            continue;
        const QStringView part = rest.mid(start, i - start);
        start = i + 1;
        if (part.isEmpty() || part == u".")
            continue;
        if (part == u"..") {
            if (!p.components.isEmpty())
                p.components.removeLast();
            continue;
        }
        p.components.append(part);
    }
    p.ok = true;
    return p;
}

// ---- Directory listing cache -------------------------------------------------------------

// The names of one directory, keyed by their case-folded form. Taken with the directory's
// modification time, which tells when an outside change made the listing stale (changes made
// through this file are applied to the entry in memory, see noteChange).
struct Listing {
    struct timespec mtime {};
    // Names not known to be regular files (folders, links, names of unknown type, names added
    // by a change) are marked so: an existence test asks the file system about them.
    FolderNames names;
};

constexpr qsizetype kMaxCachedNames = 2'000'000;
constexpr qsizetype kMaxCachedFolders = 100'000;

struct PathCache {
    // Readers of a remembered folder and listing share it; every change takes it alone.
    std::shared_mutex mutex;
    QHash<QByteArray, Listing> dirs;
    qsizetype names = 0;
    // Resolved host folders by folderKey(); only folders whose every component was found.
    QHash<QString, QByteArray> folders;
    // Moves on with every change, so that the copies readers keep per thread are dropped.
    std::atomic<quint64> epoch{1};

    void changed() { epoch.fetch_add(1, std::memory_order_acq_rel); }

    void storeFolder(const QString& key, const QByteArray& host) {
        changed();
        if (folders.size() >= kMaxCachedFolders)
            folders.clear();
        folders.insert(key, host);
    }

    void store(const QByteArray& dir, Listing&& listing) {
        changed();
        remove(dir);
        if (names + listing.names.size() > kMaxCachedNames) {
            dirs.clear();
            names = 0;
        }
        names += listing.names.size();
        dirs.insert(dir, std::move(listing));
    }
    void remove(const QByteArray& dir) {
        changed();
        auto it = dirs.find(dir);
        if (it != dirs.end()) {
            names -= it->names.size();
            dirs.erase(it);
        }
    }
    void removeTree(const QByteArray& dir) {
        changed();
        const QByteArray prefix = dir + '/';
        for (auto it = dirs.begin(); it != dirs.end();) {
            if (it.key() == dir || it.key().startsWith(prefix)) {
                names -= it->names.size();
                it = dirs.erase(it);
            } else {
                ++it;
            }
        }
    }
};

PathCache& cache() {
    static PathCache c;
    return c;
}

// What one thread keeps of the cache between two changes: the remembered folders it used and
// their listings, shared with the cache (Qt's implicit sharing; the cache changes a listing only
// after the changing thread has dropped its own copy). Readers on several threads then find
// their names without touching the lock, which many threads taking it at once made the cost of
// a parallel read.
struct ReaderCopy {
    quint64 epoch = 0;
    QHash<QString, QByteArray> folders;
    QHash<QByteArray, Listing> names;
    void clear() {
        folders.clear();
        names.clear();
        epoch = 0;
    }
};

ReaderCopy& readerCopy() {
    thread_local ReaderCopy copy;
    return copy;
}

// The cache taken alone for a look that may change it. The thread's own copies go first, so a
// listing changed in place is not shared with them.
class ChangeLock {
public:
    explicit ChangeLock(PathCache& c) {
        readerCopy().clear();
        m_lock = std::unique_lock(c.mutex);
    }

private:
    std::unique_lock<std::shared_mutex> m_lock;
};

inline bool sameTime(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool loadListing(const QByteArray& dir, Listing* listing) {
    DIR* d = opendir(sys(dir));
    if (!d)
        return false;
    struct stat st;
    if (fstat(dirfd(d), &st) == 0)
        listing->mtime = st.st_mtim;
    std::vector<FolderNames::Name> names;
    while (const dirent* e = readdir(d)) {
        const char* n = e->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        QByteArray bytes(n);
        QString folded = fromHost(bytes).toCaseFolded();
        names.push_back({std::move(folded), std::move(bytes), e->d_type == DT_REG});
    }
    closedir(d);
    listing->names = FolderNames::fromNames(std::move(names));
    return true;
}

// The name stored on disk in `dir` for `name` (exact spelling first, else without regard to
// case), or a null QByteArray when there is none. Call with the cache locked.
//
// Cost with a cached listing: a name found in its exact spelling needs no system call; one
// found in another spelling, or not found, needs one stat of the folder (is the listing still
// current?).
QByteArray lookupName(const QByteArray& dir, const QStringView name, const QByteArray& nameBytes) {
    PathCache& c = cache();
    const QString folded = name.toString().toCaseFolded();
    auto it = c.dirs.find(dir);
    if (it != c.dirs.end()) {
        const qsizetype hit = it->names.find(folded);
        if (hit >= 0) {
            if (it->names.storedAt(hit) == QByteArrayView(nameBytes))
                return nameBytes;
            struct stat st;
            if (it->names.ambiguousAt(hit) && stat(sys(dir + '/' + nameBytes), &st) == 0)
                return nameBytes; // several spellings on disk: the exact one wins
            struct stat ds;
            if (stat(sys(dir), &ds) == 0 && sameTime(ds.st_mtim, it->mtime))
                return it->names.storedAt(hit).toByteArray();
        } else {
            // The listing is current when the folder's time has not moved: the name is not there.
            struct stat ds;
            if (stat(sys(dir), &ds) == 0 && sameTime(ds.st_mtim, it->mtime))
                return QByteArray();
        }
        c.remove(dir);
    } else {
        struct stat st;
        if (stat(sys(dir + '/' + nameBytes), &st) == 0)
            return nameBytes;
    }
    Listing listing;
    if (!loadListing(dir, &listing))
        return QByteArray();
    const qsizetype hit = listing.names.find(folded);
    QByteArray stored = hit >= 0 ? listing.names.storedAt(hit).toByteArray() : QByteArray();
    if (!stored.isNull() && stored != nameBytes && listing.names.ambiguousAt(hit)) {
        struct stat st;
        if (stat(sys(dir + '/' + nameBytes), &st) == 0)
            stored = nameBytes;
    }
    c.store(dir, std::move(listing));
    return stored;
}

struct Resolved {
    bool ok = false;     // the drive is mapped and the path absolute
    bool exists = false; // every component was found
    bool parentExists = false;
    QByteArray host;   // the whole host path ("" for the host root)
    QByteArray parent; // the host folder holding the last component
    QByteArray name;   // the last component: stored spelling when found, else as given
    QString givenName; // the last component as the caller spelled it
    bool trailingSeparator = false;
    // Found in a remembered listing of the folder taken at `listingTime`, as a regular file.
    bool plainFileListed = false;
    struct timespec listingTime {};
    bool isRoot() const { return ok && name.isNull(); }
};

// Walks `count` components from the host folder `dir`, replacing each by its stored spelling;
// false (with `dir` completed in the given spelling) when one of them does not exist. Call with
// the cache locked.
bool walkComponents(const ParsedPath& p, qsizetype count, QByteArray& dir) {
    bool found = true;
    for (qsizetype i = 0; i < count; ++i) {
        const QStringView part = p.components[i];
        const QByteArray given = toHost(part.toString());
        QByteArray stored;
        if (found) {
            stored = lookupName(dir, part, given);
            found = !stored.isNull();
        }
        dir += '/';
        dir += found ? stored : given;
    }
    return found;
}

// The key of a folder in the resolved-folder cache: the drive letter, the drive map's
// generation (a changed map resolves anew) and the folder's components as the caller spelled them.
QString folderKey(const ParsedPath& p, qsizetype count) {
    QString key;
    qsizetype length = 16;
    for (qsizetype i = 0; i < count; ++i)
        length += p.components[i].size() + 1;
    key.reserve(length);
    key += p.letter;
    key += QString::number(driveMapGeneration());
    key += QChar(0);
    for (qsizetype i = 0; i < count; ++i) {
        key += p.components[i];
        key += u'\\';
    }
    return key;
}

Resolved resolve(const ParsedPath& p) {
    Resolved r;
    if (!p.ok)
        return r;
    r.trailingSeparator = p.trailingSeparator;
    PathCache& c = cache();
    // The folder that holds the last component is resolved once and reused for every name in
    // it, so reading the files of one folder costs one lookup in that folder's listing each.
    const qsizetype folders = p.components.size() - 1;
    const QString key = p.components.isEmpty() ? QString() : folderKey(p, folders);
    const QStringView part = p.components.isEmpty() ? QStringView() : p.components.back();
    const QByteArray given = toHost(part.toString());
    if (!p.components.isEmpty()) {
        // The common case, a remembered folder whose listing holds the name as spelled, needs
        // no system call and, once the thread holds a copy of that folder, no lock.
        ReaderCopy& mine = readerCopy();
        const quint64 epoch = c.epoch.load(std::memory_order_acquire);
        if (mine.epoch != epoch) {
            mine.clear();
            mine.epoch = epoch;
        }
        auto f = mine.folders.constFind(key);
        if (f == mine.folders.cend()) {
            // Copies taken under the shared lock belong to the epoch read under it.
            std::shared_lock read(c.mutex);
            const quint64 now = c.epoch.load(std::memory_order_acquire);
            if (now != mine.epoch) {
                mine.clear();
                mine.epoch = now;
            }
            if (auto it = c.folders.constFind(key); it != c.folders.cend()) {
                if (auto d = c.dirs.constFind(*it); d != c.dirs.cend()) {
                    mine.names.insert(*it, *d);
                    f = mine.folders.insert(key, *it);
                }
            }
        }
        if (f != mine.folders.cend()) {
            const auto n = mine.names.constFind(*f);
            if (n != mine.names.cend()) {
                const QString folded = part.toString().toCaseFolded();
                const qsizetype hit = n->names.find(folded);
                if (hit >= 0 && n->names.storedAt(hit) == QByteArrayView(given)) {
                    r.plainFileListed = n->names.plainFileAt(hit);
                    r.listingTime = n->mtime;
                    r.ok = true;
                    r.parent = *f;
                    r.parentExists = true;
                    r.name = given;
                    r.givenName = part.toString();
                    r.exists = true;
                    r.host = *f + '/' + given;
                    return r;
                }
            }
        }
    }
    const QString folder = driveHostFolder(p.letter);
    if (folder.isNull())
        return r;
    r.ok = true;
    const QByteArray root = toHost(folder);
    if (p.components.isEmpty()) {
        struct stat st;
        r.exists = stat(sys(root), &st) == 0;
        r.host = root;
        return r;
    }
    ChangeLock lock(c);
    QByteArray dir;
    bool folderFound = false;
    bool fromCache = false;
    if (auto it = c.folders.constFind(key); it != c.folders.cend()) {
        dir = *it;
        folderFound = true;
        fromCache = true;
    } else {
        dir = root;
        folderFound = walkComponents(p, folders, dir);
        if (folderFound)
            c.storeFolder(key, dir);
    }
    QByteArray stored = folderFound ? lookupName(dir, part, given) : QByteArray();
    if (fromCache && stored.isNull() && !c.dirs.contains(dir)) {
        // A remembered folder that could not be listed may have been renamed or removed
        // outside, so it is resolved again before the name is given up.
        c.folders.remove(key);
        c.changed();
        dir = root;
        folderFound = walkComponents(p, folders, dir);
        if (folderFound) {
            c.storeFolder(key, dir);
            stored = lookupName(dir, part, given);
        }
    }
    const bool found = !stored.isNull();
    r.parent = dir;
    r.parentExists = folderFound;
    r.name = found ? stored : given;
    r.givenName = part.toString();
    r.exists = found;
    r.host = dir + '/' + r.name;
    return r;
}

Resolved resolve(const QString& windowsPath) {
    return resolve(parse(windowsPath));
}

// Whether the cached listing of `dir` is current. Taken before a change made through this
// file, so that the change can be applied to the listing afterwards (noteChange) instead of the
// folder being listed again: a save into a folder of thousands of files then lists it once.
bool listingCurrent(const QByteArray& dir) {
    ChangeLock lock(cache());
    auto it = cache().dirs.constFind(dir);
    if (it == cache().dirs.cend())
        return false;
    struct stat ds;
    return stat(sys(dir), &ds) == 0 && sameTime(ds.st_mtim, it->mtime);
}

// Applies a change made through this file to the cached listing of `dir`: the name `removed`
// is gone, the name `added` exists (either may be null). A listing that was not current before
// the change, or that the change leaves unclear, is dropped and read again when needed.
void noteChange(const QByteArray& dir, bool wasCurrent, const QByteArray& added, const QByteArray& removed) {
    ChangeLock lock(cache());
    PathCache& c = cache();
    auto it = c.dirs.find(dir);
    if (it == c.dirs.end())
        return;
    struct stat ds;
    if (!wasCurrent || stat(sys(dir), &ds) != 0) {
        c.remove(dir);
        return;
    }
    c.changed();
    if (!removed.isNull()) {
        const QString folded = fromHost(removed).toCaseFolded();
        const qsizetype hit = it->names.find(folded);
        if (hit >= 0 && it->names.ambiguousAt(hit)) {
            c.remove(dir);
            return;
        }
        if (hit >= 0 && it->names.storedAt(hit) == QByteArrayView(removed)) {
            it->names.erase(hit);
            --c.names;
        }
    }
    if (!added.isNull()) {
        const QString folded = fromHost(added).toCaseFolded();
        const qsizetype before = it->names.size();
        it->names.insert(folded, added, false);
        c.names += it->names.size() - before;
    }
    it->mtime = ds.st_mtim;
}

// The folders whose listings a BulkLookup on this thread has found current, valid while no
// change is made through this file (the cache's epoch stays).
struct TrustedListings {
    int scopes = 0;
    quint64 epoch = 0;
    QSet<QByteArray> folders;
};

TrustedListings& trustedListings() {
    thread_local TrustedListings t;
    return t;
}

// Whether the listing of `dir` taken at `listingTime` still describes the folder: its
// modification time has not moved. Inside a BulkLookup a folder is asked once.
bool listingStillCurrent(const QByteArray& dir, const struct timespec& listingTime) {
    TrustedListings& trusted = trustedListings();
    const quint64 epoch = cache().epoch.load(std::memory_order_acquire);
    if (trusted.scopes > 0) {
        if (trusted.epoch != epoch) {
            trusted.folders.clear();
            trusted.epoch = epoch;
        }
        if (trusted.folders.contains(dir))
            return true;
    }
    struct stat ds;
    if (stat(sys(dir), &ds) != 0 || !sameTime(ds.st_mtim, listingTime))
        return false;
    if (trusted.scopes > 0)
        trusted.folders.insert(dir);
    return true;
}

QByteArray lastComponent(const QByteArray& hostPath) {
    return hostPath.mid(hostPath.lastIndexOf('/') + 1);
}

void invalidateTree(const QByteArray& dir) {
    ChangeLock lock(cache());
    cache().removeTree(dir);
    // Folder paths below it resolve differently now.
    cache().folders.clear();
    cache().changed();
}

// ---- Wildcards ---------------------------------------------------------------------------

// Pattern tokens with the meaning the Windows find functions give them: "?" is one character,
// or none before a "." or at the end; "*" before a "." stops at the name's last "."; a "."
// before a wildcard or at the end also matches the end of the name.
enum Token : char16_t { Star = 1, DosStar = 2, DosQm = 3, DosDot = 4 };

QString compilePattern(const QString& pattern) {
    const QString folded = pattern.toCaseFolded();
    QString tokens;
    for (qsizetype i = 0; i < folded.size(); ++i) {
        const QChar c = folded[i];
        const QChar next = i + 1 < folded.size() ? folded[i + 1] : QChar();
        if (c == u'?')
            tokens.append(QChar(DosQm));
        else if (c == u'*')
            tokens.append(QChar(next == u'.' ? DosStar : Star));
        else if (c == u'.' && (next.isNull() || next == u'?' || next == u'*'))
            tokens.append(QChar(DosDot));
        else if (c.unicode() >= 1 && c.unicode() <= 4)
            tokens.append(QChar(0xFFFF)); // a control character never names a file here
        else
            tokens.append(c);
    }
    return tokens;
}

// Matches a folded name against compiled tokens; `row` is scratch space reused between calls.
bool matches(const QString& tokens, const QString& name, std::vector<char>& table) {
    const qsizetype P = tokens.size();
    const qsizetype N = name.size();
    const qsizetype lastDot = name.lastIndexOf(u'.');
    // table[pi * (N + 1) + ni]: tokens from pi match the name from ni.
    table.assign(size_t((P + 1) * (N + 1)), 0);
    auto at = [&](qsizetype pi, qsizetype ni) -> char& { return table[size_t(pi * (N + 1) + ni)]; };
    at(P, N) = 1;
    for (qsizetype pi = P - 1; pi >= 0; --pi) {
        const char16_t t = tokens[pi].unicode();
        for (qsizetype ni = N; ni >= 0; --ni) {
            char m = 0;
            switch (t) {
            case Star:
                m = at(pi + 1, ni) || (ni < N && at(pi, ni + 1));
                break;
            case DosStar: {
                const qsizetype limit = lastDot >= ni ? lastDot : N;
                m = at(pi + 1, ni) || (ni < limit && at(pi, ni + 1));
                break;
            }
            case DosQm:
                m = (ni < N && name[ni] != u'.') ? at(pi + 1, ni + 1) : at(pi + 1, ni);
                break;
            case DosDot:
                m = (ni < N && name[ni] == u'.') ? at(pi + 1, ni + 1) : (ni == N && at(pi + 1, ni));
                break;
            default:
                m = ni < N && name[ni].unicode() == t && at(pi + 1, ni + 1);
            }
            at(pi, ni) = m;
        }
    }
    return at(0, 0);
}

bool hasWildcards(QStringView name) {
    return name.contains(u'*') || name.contains(u'?');
}

// ---- Writing helpers ---------------------------------------------------------------------

bool writeAll(int fd, const char* data, qsizetype size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(qMin<qsizetype>(size, 1 << 30)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

constexpr char TempPrefix[] = ".~quilb-";
constexpr char TempSuffix[] = ".tmp";

// Creates a fresh temporary file in `dir`; returns its descriptor and sets `path`.
int createTemp(const QByteArray& dir, QByteArray* path) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray candidate =
            dir + '/' + TempPrefix + QByteArray::number(QRandomGenerator::global()->generate(), 16) + TempSuffix;
        const int fd = ::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            *path = candidate;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

// Where a write to `path` goes: the existing file (through a symbolic link) or the new name.
struct WriteTarget {
    bool ok = false;
    QByteArray dir;
    QByteArray path;
    bool exists = false;
    struct stat st {};
};

WriteTarget writeTarget(const QString& windowsPath) {
    WriteTarget t;
    const Resolved r = resolve(windowsPath);
    if (!r.ok || r.isRoot() || r.trailingSeparator || !r.parentExists)
        return t;
    t.dir = r.parent;
    t.path = r.host;
    struct stat ls;
    if (r.exists && lstat(t.path.constData(), &ls) == 0) {
        if (S_ISLNK(ls.st_mode)) {
            if (char* real = realpath(t.path.constData(), nullptr)) {
                t.path = real;
                free(real);
                t.dir = t.path.left(t.path.lastIndexOf('/'));
            }
        }
        t.exists = stat(t.path.constData(), &t.st) == 0;
    }
    struct stat ds;
    if (stat(sys(t.dir), &ds) != 0 || !S_ISDIR(ds.st_mode))
        return t;
    t.ok = true;
    return t;
}

// Writes the bytes from `fill` into a temporary file beside `target`, gives it `mode` and,
// when `mtime` is set, that modification time, then renames it over the target. The old
// file stays and the temporary file goes when any step fails.
template <typename Fill>
bool replaceAtomically(const WriteTarget& target, std::optional<mode_t> mode, const struct timespec* mtime, Fill fill) {
    const bool current = listingCurrent(target.dir);
    QByteArray temp;
    const int fd = createTemp(target.dir, &temp);
    if (fd < 0)
        return false;
    bool ok = false;
    try {
        ok = fill(fd);
    } catch (...) {
        // A filler that throws (no memory left for the text it makes) leaves no temporary file.
        ::close(fd);
        ::unlink(temp.constData());
        throw;
    }
    if (ok && mode)
        ok = fchmod(fd, *mode) == 0;
    if (ok && mtime) {
        const struct timespec times[2] = {{0, UTIME_NOW}, *mtime};
        ok = futimens(fd, times) == 0;
    }
    if (ok)
        ok = fdatasync(fd) == 0;
    if (::close(fd) != 0)
        ok = false;
    if (ok)
        ok = ::rename(temp.constData(), target.path.constData()) == 0;
    if (!ok) {
        const int failure = errno;
        ::unlink(temp.constData());
        errno = failure;
    } else {
        folderNamesChanged(target.dir);
    }
    noteChange(target.dir, current, ok ? lastComponent(target.path) : QByteArray(), QByteArray());
    return ok;
}

bool copyContents(int from, int to) {
    std::vector<char> buffer(256 * 1024);
    while (true) {
        const ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        if (!writeAll(to, buffer.data(), n))
            return false;
    }
}

std::optional<QByteArray> readHost(const QByteArray& path, qint64 maxBytes) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    // Read straight into the result, sized for what the file held when it was opened (a file
    // without a size, such as a pipe, is read in growing steps up to the limit).
    const qint64 limit = qMin<qint64>(maxBytes, 0x7FFF0000);
    QByteArray bytes(qsizetype(qMin<qint64>(limit, qint64(st.st_size))), Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < limit) {
        if (filled == bytes.size()) {
            if (st.st_size > 0)
                break;
            bytes.resize(qsizetype(qMin<qint64>(qMax<qint64>(qint64(filled) * 2, 65536), limit)));
        }
        const ssize_t n = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        filled += n;
    }
    bytes.truncate(filled);
    ::close(fd);
    return bytes;
}

} // namespace

bool isAtomicWriteTemp(const QString& name) {
    const QLatin1String prefix(TempPrefix);
    const QLatin1String suffix(TempSuffix);
    if (!name.startsWith(prefix) || !name.endsWith(suffix))
        return false;
    const QStringView digits = QStringView(name).mid(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (digits.isEmpty() || digits.size() > 8)
        return false;
    return std::all_of(digits.begin(), digits.end(),
                       [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); });
}

QStringList findAtomicWriteTemps(const QString& folder, int levels) {
    const Resolved r = resolve(folder);
    if (!r.ok || !r.exists)
        return {};
    // One read of the folder finds both the temporary files and the subfolders; the type readdir
    // gives spares a stat of every other name in folders that hold thousands of files, and the
    // temporary files' ASCII prefix spares turning every other file's name into text.
    QStringList temps;
    QStringList subfolders;
    constexpr size_t prefixLength = sizeof TempPrefix - 1;
    if (DIR* d = opendir(sys(r.host))) {
        while (const dirent* e = readdir(d)) {
            const char* n = e->d_name;
            if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
                continue;
            const bool maybeTemp = std::strncmp(n, TempPrefix, prefixLength) == 0;
            bool isFolder = e->d_type == DT_DIR;
            if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
                if (!maybeTemp && levels == 0)
                    continue;
                struct stat st;
                if (fstatat(dirfd(d), n, &st, 0) != 0)
                    continue; // a dangling link or a name removed meanwhile
                isFolder = S_ISDIR(st.st_mode);
            }
            if (isFolder) {
                if (levels > 0 && n[0] != '.')
                    subfolders.append(fromHost(QByteArray(n)));
            } else if (maybeTemp) {
                QString name = fromHost(QByteArray(n));
                if (isAtomicWriteTemp(name))
                    temps.append(std::move(name));
            }
        }
        closedir(d);
    }
    const QString prefix = folder.endsWith(u'\\') ? folder : folder + u'\\';
    QStringList found;
    for (const QString& name : std::as_const(temps))
        found.append(prefix + name);
    for (const QString& name : std::as_const(subfolders))
        found += findAtomicWriteTemps(prefix + name, levels - 1);
    return found;
}

int removeAtomicWriteTemps(const QString& folder, int levels) {
    int removed = 0;
    for (const QString& path : findAtomicWriteTemps(folder, levels)) {
        if (deleteFile(path))
            ++removed;
    }
    return removed;
}

namespace {

// Runs work (i) for every i below count: on the calling thread for a few, shared out over up to
// four threads (the caller's among them) from a thousand on.
void forEachShared(size_t count, const std::function<void(size_t)>& work) {
    constexpr size_t SharedFrom = 1024;
    const size_t threads = count < SharedFrom ? 1 : std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
    if (threads == 1) {
        for (size_t i = 0; i < count; ++i)
            work(i);
        return;
    }
    std::atomic<size_t> next{0};
    // A failure on another thread (no memory left) reaches the caller as it would have there.
    std::mutex failureLock;
    std::exception_ptr failure;
    const auto drain = [&] {
        try {
            for (size_t i = next++; i < count; i = next++)
                work(i);
        } catch (...) {
            next = count;
            const std::lock_guard<std::mutex> lock(failureLock);
            if (!failure)
                failure = std::current_exception();
        }
    };
    std::vector<std::thread> pool;
    try {
        for (size_t t = 1; t < threads; ++t)
            pool.emplace_back(drain);
    } catch (const std::system_error&) {
        // No further thread to be had: the calling thread does the rest.
    }
    drain();
    for (std::thread& t : pool)
        t.join();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

QList<FindEntry> findFiles(const QString& pattern) {
    const ParsedPath p = parse(pattern);
    if (!p.ok || p.trailingSeparator || p.components.isEmpty())
        return {};
    const QStringView last = p.components.back();
    if (!hasWildcards(last)) {
        if (auto e = findEntry(pattern))
            return {*e};
        return {};
    }
    ParsedPath folderPath = p;
    folderPath.components.removeLast();
    const Resolved folder = resolve(folderPath);
    if (!folder.ok || !folder.exists)
        return {};

    DIR* d = opendir(sys(folder.host));
    if (!d)
        return {};
    Listing listing;
    struct stat ds;
    if (fstat(dirfd(d), &ds) == 0)
        listing.mtime = ds.st_mtim;
    const QString tokens = compilePattern(last.toString());
    static const QChar everything[] = {QChar(DosStar), QChar(DosDot), QChar(Star)};
    const bool all = tokens == QStringView(everything + 2, 1) || tokens == QStringView(everything, 3);
    std::vector<char> scratch;
    // Every name with the entry it gives when it matches; the names are sorted once, for the
    // path cache and for the entries alike.
    struct Listed {
        FolderNames::Name name;
        QString spelling;       // the name as the entry gives it
        unsigned char type = 0; // the listing's d_type
        bool matched = false;
        std::optional<FindEntry> entry;
    };
    std::vector<Listed> listed;
    while (const dirent* e = readdir(d)) {
        const char* n = e->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        const QByteArray bytes(n);
        QString name = fromHost(bytes);
        Listed l{{name.toCaseFolded(), bytes, e->d_type == DT_REG}, std::move(name), e->d_type, false, std::nullopt};
        l.matched = all || matches(tokens, l.name.folded, scratch);
        listed.push_back(std::move(l));
    }
    // The details of each matching entry; a dangling link or a name removed meanwhile gives
    // none. One call each, most of it the kernel's lookup of the name: a large folder's calls
    // are shared out over a few threads.
    const int fd = dirfd(d);
    forEachShared(listed.size(), [&](size_t i) {
        Listed& l = listed[i];
        struct stat st;
        if (!l.matched || fstatat(fd, l.name.stored.constData(), &st, 0) != 0)
            return;
        l.entry = entryOf(l.spelling, st);
        if (l.type == DT_LNK || l.type == DT_UNKNOWN) {
            struct stat ls;
            if (fstatat(fd, l.name.stored.constData(), &ls, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(ls.st_mode))
                l.entry->attributes |= AttrReparsePoint;
        }
    });
    closedir(d);
    std::sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
        return a.name.folded != b.name.folded ? a.name.folded < b.name.folded : a.name.stored < b.name.stored;
    });
    QList<FindEntry> entries;
    std::vector<FolderNames::Name> names;
    names.reserve(listed.size());
    for (size_t i = 0; i < listed.size(); ++i) {
        if (listed[i].entry) {
            // Entries of one folded name go by their names (the host's spellings sort otherwise).
            const qsizetype first = entries.size();
            entries.append(std::move(*listed[i].entry));
            if (i > 0 && listed[i - 1].name.folded == listed[i].name.folded) {
                qsizetype at = first;
                while (at > 0 && entries.at(at - 1).name.toCaseFolded() == listed[i].name.folded &&
                       entries.at(at).name < entries.at(at - 1).name) {
                    entries.swapItemsAt(at - 1, at);
                    --at;
                }
            }
        }
        names.push_back(std::move(listed[i].name));
    }
    listing.names = FolderNames::fromNames(std::move(names));
    {
        ChangeLock lock(cache());
        cache().store(folder.host, std::move(listing));
    }
    return entries;
}

QList<FindEntry> findFolders(const QString& folder) {
    const Resolved r = resolve(folder);
    if (!r.ok || !r.exists)
        return {};
    DIR* d = opendir(sys(r.host));
    if (!d)
        return {};
    struct Found {
        QString folded;
        FindEntry entry;
    };
    std::vector<Found> found;
    const int fd = dirfd(d);
    while (const dirent* e = readdir(d)) {
        const char* n = e->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        // Only a folder, a link or a name whose type the listing does not give can be a folder.
        const bool unsure = e->d_type == DT_LNK || e->d_type == DT_UNKNOWN;
        if (e->d_type != DT_DIR && !unsure)
            continue;
        struct stat st;
        if (fstatat(fd, n, &st, 0) != 0 || !S_ISDIR(st.st_mode))
            continue;
        const QString name = fromHost(QByteArray(n));
        Found f{name.toCaseFolded(), entryOf(name, st)};
        struct stat ls;
        if (unsure && fstatat(fd, n, &ls, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(ls.st_mode))
            f.entry.attributes |= AttrReparsePoint;
        found.push_back(std::move(f));
    }
    closedir(d);
    // The order findFiles gives: by the folded name, then by the name as stored.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.folded != b.folded ? a.folded < b.folded : a.entry.name < b.entry.name;
    });
    QList<FindEntry> entries;
    entries.reserve(qsizetype(found.size()));
    for (Found& f : found)
        entries.append(std::move(f.entry));
    return entries;
}

bool matchesWildcards(const QString& pattern, const QString& name) {
    const QString tokens = compilePattern(pattern);
    static const QChar everything[] = {QChar(DosStar), QChar(DosDot), QChar(Star)};
    if (tokens == QStringView(everything + 2, 1) || tokens == QStringView(everything, 3))
        return true;
    std::vector<char> scratch;
    return matches(tokens, name.toCaseFolded(), scratch);
}

std::optional<FindEntry> findEntry(const QString& path) {
    const Resolved r = resolve(path);
    if (!r.ok || !r.exists || r.isRoot() || r.trailingSeparator)
        return std::nullopt;
    struct stat st;
    if (stat(r.host.constData(), &st) != 0)
        return std::nullopt;
    return entryOf(fromHost(r.name), st);
}

bool fileExists(const QString& path) {
    const Resolved r = resolve(path);
    if (!r.ok || !r.exists || r.isRoot() || r.trailingSeparator)
        return false;
    if (r.plainFileListed && listingStillCurrent(r.parent, r.listingTime))
        return true;
    struct stat st;
    return stat(r.host.constData(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::vector<bool> filesExistIn(const QString& folder, const QList<QStringView>& names) {
    std::vector<bool> there(size_t(names.size()), false);
    const Resolved dir = resolve(folder);
    if (!dir.ok || !dir.exists)
        return there;
    Listing listing;
    bool listed = false;
    {
        PathCache& c = cache();
        std::shared_lock read(c.mutex);
        if (auto it = c.dirs.constFind(dir.host); it != c.dirs.cend()) {
            listing = *it; // implicitly shared, not copied
            listed = true;
        }
    }
    listed = listed && listingStillCurrent(dir.host, listing.mtime);
    // From a current listing, a name held in its exact spelling as a regular file is there and
    // a name it lacks is not; every other name is asked as fileExists asks it.
    const QString prefix = folder.endsWith(u'\\') ? folder : folder + u'\\';
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QStringView name = names.at(i);
        if (listed && !name.isEmpty() && !name.contains(u'\\') && !name.contains(u'/')) {
            const QString text = name.toString();
            const qsizetype hit = listing.names.find(text.toCaseFolded());
            if (hit < 0)
                continue;
            if (listing.names.plainFileAt(hit) && listing.names.storedAt(hit) == QByteArrayView(toHost(text))) {
                there[size_t(i)] = true;
                continue;
            }
        }
        there[size_t(i)] = fileExists(prefix + name.toString());
    }
    return there;
}

BulkLookup::BulkLookup() {
    ++trustedListings().scopes;
}

BulkLookup::~BulkLookup() {
    TrustedListings& trusted = trustedListings();
    if (--trusted.scopes == 0)
        trusted.folders.clear();
}

DriveType driveType(const QString& rootPath) {
    if (rootPath.size() < 2 || rootPath[1] != u':')
        return DriveType::Unknown;
    const QString folder = driveHostFolder(rootPath[0]);
    if (folder.isNull())
        return DriveType::Unknown;
    const QStringView rest = QStringView(rootPath).mid(2);
    if (!rest.isEmpty() && rest != u"\\" && rest != u"/")
        return DriveType::NoRootDir;
    struct stat st;
    if (stat(sys(toHost(folder)), &st) == 0 && S_ISDIR(st.st_mode))
        return DriveType::Fixed;
    return DriveType::NoRootDir;
}

std::optional<quint64> freeSpace(const QString& path) {
    const Resolved r = resolve(path);
    if (!r.ok)
        return std::nullopt;
    const QString folder = driveHostFolder(parse(path).letter);
    const QByteArray root = toHost(folder);
    QByteArray probe = r.host;
    struct stat st;
    while (stat(sys(probe), &st) != 0) {
        if (probe.size() <= root.size())
            return std::nullopt;
        probe.truncate(qMax(probe.lastIndexOf('/'), root.size()));
    }
    struct statvfs vfs;
    if (statvfs(sys(probe), &vfs) != 0)
        return std::nullopt;
    return quint64(vfs.f_bavail) * quint64(vfs.f_frsize);
}

std::optional<QByteArray> readFile(const QString& path) {
    const Resolved r = resolve(path);
    if (!r.exists || r.isRoot())
        return std::nullopt;
    return readHost(r.host, std::numeric_limits<qint64>::max());
}

std::optional<QByteArray> readFileHead(const QString& path, qint64 maxBytes) {
    const Resolved r = resolve(path);
    if (!r.exists || r.isRoot())
        return std::nullopt;
    return readHost(r.host, qMax<qint64>(maxBytes, 0));
}

namespace {

// Reads `length` bytes at `offset` of an open file, fewer at its end; nothing on a read error.
std::optional<QByteArray> preadAll(int fd, qint64 offset, qint64 length) {
    QByteArray bytes(qsizetype(qBound<qint64>(0, length, qint64(0x7FFF0000))), Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + filled, size_t(bytes.size() - filled), off_t(offset + filled));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (n == 0)
            break;
        filled += n;
    }
    bytes.resize(filled);
    return bytes;
}

// An open regular file of a path and its size; -1 when there is none.
int openRegular(const QString& path, qint64& size) {
    const Resolved r = resolve(path);
    if (!r.exists || r.isRoot())
        return -1;
    const int fd = ::open(r.host.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    size = qint64(st.st_size);
    return fd;
}

} // namespace

std::optional<QByteArray> readFileRange(const QString& path, qint64 offset, qint64 length) {
    qint64 size = 0;
    const int fd = openRegular(path, size);
    if (fd < 0)
        return std::nullopt;
    std::optional<QByteArray> bytes;
    if (offset >= 0 && length >= 0)
        bytes = offset >= size ? QByteArray() : preadAll(fd, offset, qMin(length, size - offset));
    ::close(fd);
    return bytes;
}

FileReader::FileReader(const QString& path) {
    m_fd = openRegular(path, m_size);
    if (m_fd < 0)
        m_size = 0;
}

FileReader::~FileReader() {
    if (m_fd >= 0)
        ::close(m_fd);
}

std::optional<QByteArray> FileReader::read(qint64 offset, qint64 length) const {
    if (m_fd < 0 || offset < 0 || length < 0)
        return std::nullopt;
    return offset >= m_size ? QByteArray() : preadAll(m_fd, offset, qMin(length, m_size - offset));
}

std::optional<FileEnds> readFileEnds(const QString& path, qint64 headBytes, qint64 tailBytes) {
    qint64 size = 0;
    const int fd = openRegular(path, size);
    if (fd < 0)
        return std::nullopt;
    FileEnds ends;
    ends.size = size;
    const qint64 head = qBound<qint64>(qint64(0), headBytes, size);
    const qint64 tail = qBound<qint64>(qint64(0), tailBytes, size);
    std::optional<QByteArray> first = preadAll(fd, 0, head);
    std::optional<QByteArray> last = tail > 0 && tail == head && head == size ? first : preadAll(fd, size - tail, tail);
    ::close(fd);
    if (!first || !last || first->size() != head || last->size() != tail)
        return std::nullopt;
    ends.head = std::move(*first);
    ends.tail = std::move(*last);
    return ends;
}

namespace {

// Whether a write may replace the target, with the permissions the new file keeps (those of
// the file written over, if any). Like the Windows call, writing over a folder or a read-only
// file is refused.
bool mayReplace(const WriteTarget& t, std::optional<mode_t>& mode) {
    if (!t.ok)
        return false;
    if (t.exists) {
        if (S_ISDIR(t.st.st_mode) || !(t.st.st_mode & S_IWUSR))
            return false;
        mode = t.st.st_mode & 07777;
    }
    return true;
}

} // namespace

namespace {
void rememberError(int error);
bool writeFileOnce(const QString& path, const QByteArray& bytes);
bool replaceFileOnce(const QString& from, const QString& to);
} // namespace

bool writeFile(const QString& path, const QByteArray& bytes) {
    errno = 0;
    const bool ok = writeFileOnce(path, bytes);
    if (!ok)
        rememberError(errno);
    return ok;
}

namespace {

bool writeFileOnce(const QString& path, const QByteArray& bytes) {
    const WriteTarget t = writeTarget(path);
    std::optional<mode_t> mode;
    if (!mayReplace(t, mode))
        return false;
    return replaceAtomically(t, mode, nullptr, [&](int fd) { return writeAll(fd, bytes.constData(), bytes.size()); });
}

} // namespace

namespace {

// The temporary file of a streamed write: appends go straight to the descriptor, so the bytes
// never pile up in memory; the first failure sticks.
class DescriptorOutput final : public FileOutput {
public:
    explicit DescriptorOutput(int fd) : m_fd(fd) {}

    bool append(const char* data, qsizetype size) override {
        m_ok = m_ok && writeAll(m_fd, data, size);
        if (m_ok)
            m_size += size;
        return m_ok;
    }

    bool overwrite(qint64 offset, const char* data, qsizetype size) override {
        if (offset < 0 || offset + size > m_size)
            return m_ok = false;
        while (m_ok && size > 0) {
            const ssize_t n = ::pwrite(m_fd, data, size_t(qMin<qsizetype>(size, 1 << 30)), off_t(offset));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return m_ok = false;
            data += n;
            size -= n;
            offset += n;
        }
        return m_ok;
    }

    qint64 size() const override { return m_size; }
    bool ok() const { return m_ok; }

private:
    int m_fd;
    qint64 m_size = 0;
    bool m_ok = true;
};

} // namespace

bool writeFileStreamed(const QString& path, const std::function<bool(FileOutput&)>& fill) {
    const WriteTarget t = writeTarget(path);
    std::optional<mode_t> mode;
    if (!mayReplace(t, mode))
        return false;
    return replaceAtomically(t, mode, nullptr, [&](int fd) {
        DescriptorOutput out(fd);
        return fill(out) && out.ok();
    });
}

qint64 fileLength(const QString& path) {
    const Resolved r = resolve(path);
    struct stat st;
    if (!r.exists || r.isRoot() || stat(r.host.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return qint64(st.st_size);
}

namespace {
thread_local QString t_lastError;
thread_local int t_lastErrno = 0;

void rememberError(int error) {
    t_lastErrno = error ? error : EIO;
    t_lastError = QString::fromLocal8Bit(strerror(t_lastErrno));
}

bool copyFileOnce(const QString& from, const QString& to) {
    const Resolved source = resolve(from);
    if (!source.exists || source.isRoot())
        return false;
    const WriteTarget t = writeTarget(to);
    if (!t.ok) {
        // The target's folder is missing or is no folder.
        struct stat ds;
        errno = !t.dir.isEmpty() && stat(sys(t.dir), &ds) == 0 && !S_ISDIR(ds.st_mode) ? ENOTDIR : ENOENT;
        return false;
    }
    const int in = ::open(source.host.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat st;
    bool ok = fstat(in, &st) == 0 && S_ISREG(st.st_mode);
    if (ok && t.exists) {
        const bool sameFile = t.st.st_dev == st.st_dev && t.st.st_ino == st.st_ino;
        ok = !sameFile && !S_ISDIR(t.st.st_mode) && (t.st.st_mode & S_IWUSR);
    }
    if (ok) {
        ok =
            replaceAtomically(t, mode_t(st.st_mode & 07777), &st.st_mtim, [&](int fd) { return copyContents(in, fd); });
    }
    ::close(in);
    return ok;
}

} // namespace

bool copyFile(const QString& from, const QString& to) {
    errno = 0;
    const bool ok = copyFileOnce(from, to);
    if (!ok)
        rememberError(errno);
    return ok;
}

QString lastErrorText() {
    return t_lastError;
}

WriteError lastWriteError() {
    switch (t_lastErrno) {
    case ENOSPC:
    case EDQUOT:
        return WriteError::DiskFull;
    case EFBIG:
        return WriteError::TooLarge;
    case EACCES:
    case EPERM:
    case EROFS:
        return WriteError::Denied;
    default:
        return WriteError::Other;
    }
}

std::optional<QString> moveToTrash(const QString& path) {
    const Resolved r = resolve(path);
    if (!r.exists || r.isRoot() || r.trailingSeparator) {
        rememberError(ENOENT);
        return std::nullopt;
    }
    const std::optional<QByteArray> landed = moveHostFileToTrash(r.host, &t_lastError);
    // The cached listings of the folder left and the Trash folder entered are read again.
    const auto forget = [](const QByteArray& dir) { noteChange(dir, false, QByteArray(), QByteArray()); };
    forget(r.parent);
    if (!landed)
        return std::nullopt;
    forget(landed->left(landed->lastIndexOf('/')));
    return windowsPath(fromHost(*landed));
}

bool renameFile(const QString& from, const QString& to) {
    const Resolved source = resolve(from);
    if (!source.exists || source.isRoot())
        return false;
    struct stat ss;
    if (lstat(source.host.constData(), &ss) != 0)
        return false;
    const Resolved target = resolve(to);
    if (!target.ok || target.isRoot() || target.trailingSeparator || !target.parentExists)
        return false;
    QByteArray destination = target.host;
    if (target.exists) {
        struct stat ts;
        if (lstat(target.host.constData(), &ts) != 0 || ts.st_dev != ss.st_dev || ts.st_ino != ss.st_ino)
            return false;
        // The same file under another spelling: a change of letter case only.
        destination = target.parent + '/' + toHost(target.givenName);
        if (destination == source.host)
            return true;
    }
    const bool sourceCurrent = listingCurrent(source.parent);
    const bool targetCurrent = source.parent == target.parent ? sourceCurrent : listingCurrent(target.parent);
    int rc = renameat2(AT_FDCWD, source.host.constData(), AT_FDCWD, destination.constData(), RENAME_NOREPLACE);
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS || (errno == EEXIST && target.exists))) {
        struct stat ts;
        if (!target.exists && lstat(destination.constData(), &ts) == 0)
            return false;
        rc = ::rename(source.host.constData(), destination.constData());
    }
    if (rc != 0 && errno == EXDEV && S_ISREG(ss.st_mode)) {
        // Another file system: copy (keeping the time), then delete the original.
        WriteTarget t;
        t.ok = true;
        t.dir = target.parent;
        t.path = destination;
        const int in = ::open(source.host.constData(), O_RDONLY | O_CLOEXEC);
        bool ok = in >= 0 && replaceAtomically(t, mode_t(ss.st_mode & 07777), &ss.st_mtim,
                                               [&](int fd) { return copyContents(in, fd); });
        if (in >= 0)
            ::close(in);
        if (ok && ::unlink(source.host.constData()) != 0) {
            ::unlink(destination.constData());
            ok = false;
        }
        rc = ok ? 0 : -1;
    }
    if (rc == 0 && source.parent == target.parent) {
        noteChange(source.parent, sourceCurrent, lastComponent(destination), source.name);
        folderNamesChanged(target.parent);
    } else if (rc == 0) {
        noteChange(source.parent, sourceCurrent, QByteArray(), source.name);
        noteChange(target.parent, targetCurrent, lastComponent(destination), QByteArray());
        folderNamesChanged(target.parent);
        folderNamesChanged(source.parent);
    }
    if (S_ISDIR(ss.st_mode))
        invalidateTree(source.host);
    return rc == 0;
}

bool replaceFile(const QString& from, const QString& to) {
    errno = 0;
    const bool ok = replaceFileOnce(from, to);
    if (!ok)
        rememberError(errno);
    return ok;
}

namespace {

bool replaceFileOnce(const QString& from, const QString& to) {
    const Resolved source = resolve(from);
    if (!source.exists || source.isRoot())
        return false;
    struct stat ss;
    if (lstat(source.host.constData(), &ss) != 0 || !S_ISREG(ss.st_mode))
        return false;
    const WriteTarget t = writeTarget(to);
    if (!t.ok)
        return false;
    if (t.exists) {
        if (S_ISDIR(t.st.st_mode) || !(t.st.st_mode & S_IWUSR))
            return false;
        if (t.st.st_dev == ss.st_dev && t.st.st_ino == ss.st_ino)
            return false;
    }
    const bool sourceCurrent = listingCurrent(source.parent);
    const bool targetCurrent = source.parent == t.dir ? sourceCurrent : listingCurrent(t.dir);
    if (::rename(source.host.constData(), t.path.constData()) != 0) {
        if (errno != EXDEV)
            return false;
        const int in = ::open(source.host.constData(), O_RDONLY | O_CLOEXEC);
        bool ok = in >= 0 && replaceAtomically(t, mode_t(ss.st_mode & 07777), &ss.st_mtim,
                                               [&](int fd) { return copyContents(in, fd); });
        if (in >= 0)
            ::close(in);
        if (!ok)
            return false;
        ::unlink(source.host.constData());
    }
    if (source.parent == t.dir) {
        noteChange(t.dir, sourceCurrent, lastComponent(t.path), source.name);
        folderNamesChanged(t.dir);
    } else {
        noteChange(source.parent, sourceCurrent, QByteArray(), source.name);
        noteChange(t.dir, targetCurrent, lastComponent(t.path), QByteArray());
        folderNamesChanged(t.dir);
        folderNamesChanged(source.parent);
    }
    return true;
}

} // namespace

bool deleteFile(const QString& path) {
    const Resolved r = resolve(path);
    if (!r.exists || r.isRoot() || r.trailingSeparator)
        return false;
    struct stat st;
    if (lstat(r.host.constData(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    struct stat target;
    const struct stat& modeOf = stat(r.host.constData(), &target) == 0 ? target : st;
    if (!(modeOf.st_mode & S_IWUSR))
        return false; // read-only, as DeleteFile refuses it
    const bool current = listingCurrent(r.parent);
    const bool ok = ::unlink(r.host.constData()) == 0;
    noteChange(r.parent, current && ok, QByteArray(), r.name);
    return ok;
}

bool createFolder(const QString& path) {
    const Resolved r = resolve(path);
    if (!r.ok || r.isRoot() || !r.parentExists || r.exists)
        return false;
    const bool current = listingCurrent(r.parent);
    const bool ok = ::mkdir(r.host.constData(), 0777) == 0;
    noteChange(r.parent, current && ok, r.name, QByteArray());
    // What goes into the new folder is found after a power cut only when the folder is.
    if (ok)
        folderNamesChanged(r.parent);
    return ok;
}

bool removeFolder(const QString& path) {
    const Resolved r = resolve(path);
    if (!r.exists || r.isRoot())
        return false;
    const bool current = listingCurrent(r.parent);
    const bool ok = ::rmdir(r.host.constData()) == 0;
    noteChange(r.parent, current && ok, QByteArray(), r.name);
    invalidateTree(r.host);
    return ok;
}

std::optional<quint32> fileAttributes(const QString& path) {
    const Resolved r = resolve(path);
    struct stat st;
    if (!r.exists || stat(sys(r.host), &st) != 0)
        return std::nullopt;
    return attributesOf(st, r.isRoot() ? QString() : fromHost(r.name));
}

bool clearAttributes(const QString& path) {
    const Resolved r = resolve(path);
    struct stat st;
    if (!r.exists || stat(sys(r.host), &st) != 0)
        return false;
    if (st.st_mode & S_IWUSR)
        return true;
    return ::chmod(sys(r.host), (st.st_mode & 07777) | S_IWUSR) == 0;
}

std::optional<quint64> fileWriteTime(const QString& path) {
    const Resolved r = resolve(path);
    struct stat st;
    if (!r.exists || stat(sys(r.host), &st) != 0)
        return std::nullopt;
    return toFileTime(st.st_mtim);
}

bool setFileWriteTime(const QString& path, quint64 fileTime) {
    const Resolved r = resolve(path);
    if (!r.exists)
        return false;
    const struct timespec times[2] = {{0, UTIME_OMIT}, fromFileTime(fileTime)};
    return utimensat(AT_FDCWD, sys(r.host), times, 0) == 0;
}

QString hostPath(const QString& windowsPath) {
    const Resolved r = resolve(windowsPath);
    if (!r.ok)
        return QString();
    return r.host.isEmpty() ? QStringLiteral("/") : fromHost(r.host);
}

QString windowsPath(const QString& hostPath) {
    QString path =
        QDir::cleanPath(QDir::isAbsolutePath(hostPath) ? hostPath : QDir::current().absoluteFilePath(hostPath));
    if (path == u"/")
        path.clear();
    QChar best;
    qsizetype bestLength = -1;
    for (const QChar letter : mappedDrives()) {
        const QString folder = driveHostFolder(letter);
        if (folder.size() <= bestLength)
            continue;
        if (path == folder || (path.startsWith(folder) && path.size() > folder.size() && path[folder.size()] == u'/')) {
            best = letter;
            bestLength = folder.size();
        }
    }
    if (best.isNull())
        return QString();
    QString rest = path.mid(bestLength);
    rest.replace(u'/', u'\\');
    return QString(best) + u':' + (rest.isEmpty() ? QStringLiteral("\\") : rest);
}

void clearPathCache() {
    ChangeLock lock(cache());
    cache().dirs.clear();
    cache().names = 0;
    cache().folders.clear();
    cache().changed();
}

FileBatch::FileBatch(int limit) : m_limit(std::max(1, limit)) {}

FileBatch::~FileBatch() {
    flush();
}

bool FileBatch::add(const QString& path, const QByteArray& bytes) {
    if (m_waiting.size() >= m_limit) {
        const QStringList failed = flush();
        m_failed = failed;
    }
    const WriteTarget t = writeTarget(path);
    std::optional<mode_t> mode;
    if (!mayReplace(t, mode))
        return false;
    Waiting w{path, t.dir, t.path, QByteArray(), -1};
    w.fd = createTemp(t.dir, &w.temp);
    if (w.fd < 0)
        return false;
    bool ok = writeAll(w.fd, bytes.constData(), bytes.size());
    if (ok && mode)
        ok = fchmod(w.fd, *mode) == 0;
    if (!ok) {
        const int failure = errno;
        ::close(w.fd);
        ::unlink(w.temp.constData());
        rememberError(failure);
        return false;
    }
    m_waiting.append(w);
    return true;
}

QStringList FileBatch::flush() {
    // Every file is synced before any is renamed: the renames then wait for no write-back.
    QList<bool> synced;
    synced.reserve(m_waiting.size());
    for (const Waiting& w : m_waiting) {
        bool ok = fdatasync(w.fd) == 0;
        if (::close(w.fd) != 0)
            ok = false;
        synced.append(ok);
    }
    QStringList failed = m_failed;
    m_failed.clear();
    for (qsizetype i = 0; i < m_waiting.size(); ++i) {
        const Waiting& w = m_waiting.at(i);
        const bool current = listingCurrent(w.dir);
        const bool ok = synced.at(i) && ::rename(w.temp.constData(), w.host.constData()) == 0;
        if (!ok) {
            rememberError(errno);
            ::unlink(w.temp.constData());
            failed.append(w.path);
        } else {
            folderNamesChanged(w.dir);
        }
        noteChange(w.dir, current, ok ? lastComponent(w.host) : QByteArray(), QByteArray());
    }
    m_waiting.clear();
    return failed;
}

} // namespace platform
