#pragma once

// The disk caches of today's browsers as a whole: where a folder holds one, and reading all of
// its answers. Firefox keeps "cache2\entries"; Chromium-based browsers keep a Simple cache
// ("Cache_Data" or "Cache" with "index" and "<16 hex>_0" files) or, on older Windows disks, a
// blockfile cache ("Cache" with "index", "data_0".."data_3", "f_xxxxxx"). Paths have the
// Windows form; nothing is ever written into these folders.

#include "catalogue/CachedResponse.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string_view>

namespace catalogue {

enum class BrowserCacheKind { Firefox, ChromiumSimple, ChromiumBlockfile };

struct BrowserCacheFolder {
    BrowserCacheKind kind = BrowserCacheKind::Firefox;
    QString folder; // the folder holding the entries: "...\cache2", "...\Cache_Data", "...\Cache"
};

// The kind of cache `folder` itself is, when it is one.
std::optional<BrowserCacheKind> browserCacheKindOf(const QString& folder);

// The caches in `folder`: the folder itself when it is one, else the caches in the folders
// below it, up to MaxProfileDepth levels (a profile folder, "User Data", a disk-cache folder),
// taking only folders named "cache2", "Cache" or "Cache_Data" below it (so the code and
// shader caches, which share the Simple format, are left out). In the order found.
inline constexpr int MaxProfileDepth = 4;
QList<BrowserCacheFolder> findBrowserCaches(const QString& folder);
// Starts findBrowserCaches(folder) on another thread, so that its walk overlaps the work that
// comes before the question (a start of the window asks it of the view folder): the next
// findBrowserCaches of that folder takes its answer. Only folders are listed and nothing is
// written, so the answer is what the question would have found. A call for another folder, or
// dropBrowserCachesAhead(), lets it go unused; one walk goes ahead at a time.
void findBrowserCachesAhead(const QString& folder);
void dropBrowserCachesAhead();

// The limits of one read: entries taken at most, and the bytes of one entry file read at most
// to find its headers.
struct BrowserCacheLimits {
    int maxEntries = 1000000;
    qint64 maxMetadataBytes = 8 * 1024 * 1024;
};

struct BrowserCacheRead {
    enum class Outcome { Read, Damaged, Stopped };
    QList<CachedResponse> responses;
    QStringList damaged; // entry files (relative to the cache folder) that are not sound entries
    QString error;       // set when the cache as a whole could not be read
    Outcome outcome = Outcome::Read;
    // The titles of the answers that are pages, by their place in `responses`, read from their
    // first 8192 decoded bytes (with the answer's charset when the page declares none).
    QHash<int, QString> titles;
};

// Reads every answer of a cache in this process, and the titles of its pages; `file` of each
// response is relative to the cache folder. Only the reader process and tests call it.
BrowserCacheRead readBrowserCache(const BrowserCacheFolder& cache, const BrowserCacheLimits& limits = {});
// Takes an answer of a cache as it is read, with its page's title (nothing for an answer that is
// not a page).
using BrowserCacheAnswerFn = std::function<void(CachedResponse&& response, std::optional<QString>&& title)>;
// The same read, handing over each answer to `take` (on the calling thread, in the order of the
// read) as soon as it and those before it are read, while the later ones are still being read;
// the result holds what was damaged and the error, and no answers.
BrowserCacheRead readBrowserCache(const BrowserCacheFolder& cache, const BrowserCacheAnswerFn& take,
                                  const BrowserCacheLimits& limits = {});

// Reads a cache in the reader process (quilb-read-index), where the pages' bodies are decoded
// for their titles. A crash, a limit, a timeout or malformed output there gives Outcome::Damaged
// with no answers and the reason in `error`; a stop of the program gives Outcome::Stopped.
// `step`, when set, is called on this thread while the reader runs (between two blocks of its
// output, and a few times a second while it is quiet) with the number of answers taken so far;
// its false stops the read, which then gives Outcome::Stopped with no answers.
using ReadStepFn = std::function<bool(qsizetype taken)>;
BrowserCacheRead readBrowserCacheIsolated(const BrowserCacheFolder& cache, const ReadStepFn& step = {});

// The reader process's mode for a kind of cache.
const char* readerModeOf(BrowserCacheKind kind);

// Takes one frame of the reader process's output into `read`; false when the frame is
// malformed (a field missing or left over, a text that is not UTF-8, a body file name that
// is not one a cache of that kind has, a length out of bounds).
bool takeBrowserCacheFrame(BrowserCacheRead& read, char tag, std::string_view payload);

// The stored (encoded) body of a response, at most `maxBytes` of it; nothing when unreadable.
std::optional<QByteArray> readStoredBody(const QString& cacheFolder, const CachedResponse& response, qint64 maxBytes);

} // namespace catalogue
