#pragma once

// The pages of a browser cache of today's browsers, as the cache view lists them: one row per
// address holding a whole web page (its newest answer when the cache holds the address in
// several partitions), with its title, its address (only "http://" taken off), the date it
// was last fetched and the name it is saved under, arranged by site.

#include "catalogue/BodyDecoder.h"
#include "catalogue/BrowserCache.h"
#include "catalogue/Catalogue.h"
#include "catalogue/HttpHead.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace util {
class LongWork;
}

namespace catalogue {

struct BrowserCachePage {
    int response = -1; // in BrowserCacheCatalogue::responses
    QString address;   // the URL without a leading "http://"
    QString title;
    QString fileName; // the name the page is saved under, numbered on a clash
    quint64 date = 0; // FILETIME of the last fetch
};

struct BrowserCacheRow {
    QString title;
    QString address;
    QString fileName; // empty for a group row
    int level = 1;
    quint64 date = 0;
    int page = -1; // in BrowserCacheCatalogue::pages; -1 for a group row
};

struct BrowserCacheCatalogue {
    QList<BrowserCacheFolder> caches;
    QList<CachedResponse> responses;    // the newest answer of each address, in the order read
    QHash<QString, int> byUrl;          // URL (as the key holds it) -> its answer
    QList<BrowserCachePage> pages;      // in address order
    QHash<QString, int> pageByFileName; // a page's file name (unique in the view) -> its page
    QStringList damaged;                // entry files that could not be read
    // The read was stopped (Escape, a close, the program's end) after `answersRead` answers:
    // the catalogue holds nothing else.
    bool stopped = false;
    qsizetype answersRead = 0;
};

// The name a page of `url` is saved under before clashes are numbered: the last segment of
// its path (percent escapes decoded, characters a Windows name cannot hold made "_"),
// "index.html" for a path ending in "/", with ".html" added when it has no page extension.
QString savedNameOfUrl(const QString& url);
// Numbers names that clash (compared without regard to case) as an IE5 cache does: the first
// keeps its name, the next ones get "[1]", "[2]", ... before the extension.
QStringList numberClashingNames(const QStringList& names);

// The decoded body of an answer, at most `maxBytes` of it, read from the cache. Nothing when
// the body cannot be read or decoded.
std::optional<DecodedBody> decodedBodyOf(const QString& cacheFolder, const CachedResponse& response, qint64 maxBytes);

// A page's first bytes as the title reader should see them: when the page declares no
// charset of its own (no byte-order mark, no charset in its first 8192 bytes) and the
// answer's Content-Type names one, a declaration of it is put in front.
QByteArray withHeaderCharset(const QByteArray& head, const QString& charset);

// Builds the catalogue of the answers read from the caches of one view folder (`reads` in
// the order of `caches`), with the titles the reads hold; no body is read here. The answers
// are moved out of `reads` (pass them with std::move when they are not needed any more).
BrowserCacheCatalogue catalogueBrowserCache(const QList<BrowserCacheFolder>& caches, QList<BrowserCacheRead> reads);

// The rows as the catalogue's texts, in the tree by site and directory that every view folder
// gets (LevelTree.h): the addresses in the sorted list's order, each page at the level its
// path gives, under a group row for a common address prefix that no page stands for, exactly as
// an IE5 cache holding the same pages has them. A row is title C2 address C2 file name, its
// state StatePage for a page and StateGroup for a group row, its date the fetch date; a page
// row's serial is its page's number in the view (no scan list holds it: the rows have no file
// of the view folder). A page whose address holds a control character is left out (the
// catalogue's texts use them as separators).
Catalogue catalogueOfBrowserCache(const BrowserCacheCatalogue& catalogue);
// The same rows one by one, as quilb export lists them.
QList<BrowserCacheRow> rowsOfBrowserCache(const BrowserCacheCatalogue& catalogue);

} // namespace catalogue

namespace catalogue {

// The cache view of `folder` (a cache folder or a profile folder above one): every cache in
// it read and catalogued; nothing when the folder holds no cache of today's browsers or is an
// IE5 cache (whose own view holds); an empty one marked stopped when the program is stopping or
// `work` was asked to stop. Each cache is read in the reader process, as a part of `work` (when
// set) counting the answers read. What could not be read is told in `warnings`, one line each.
std::optional<BrowserCacheCatalogue> openBrowserCacheView(const QString& folder, QStringList& warnings,
                                                          util::LongWork* work = nullptr);

// The warning for a cache that could not be read at all (its reader crashed, hung or gave
// malformed output).
QString damagedCacheMessage(const QString& cacheFolder);
// The warning for entries of a cache that could not be read.
QString damagedEntriesMessage(const QString& cacheFolder, qsizetype count);

} // namespace catalogue
