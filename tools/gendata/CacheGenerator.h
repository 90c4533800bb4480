#pragma once

// Writes an IE3-shaped browser cache under <out>/WINDOWS:
//
//   Temporary Internet Files/cache1 .. cacheN   pages (Shift_JIS and UTF-8, Japanese titles,
//                                               several sites and directory levels), images
//                                               (GIF, JPEG, PNG) referenced by relative and
//                                               absolute addresses, and index files MM*.DAT:
//                                               "http://" address NUL file-name NUL ...
//   History                                     MM256.DAT and MM2048.DAT:
//                                               "http://" address NUL N (N-1 bytes) title NUL ...
//                                               and .URL shortcuts
//   Favorites                                   .URL shortcuts
//
// With the IE5 shape the cache is that of Internet Explorer 4 to 6 instead:
//
//   Temporary Internet Files/Content.IE5/XXXXXXXX  pages and images in subfolders with random
//                                                  eight-character names, each file name
//                                                  numbered by the cache ("index[1].htm")
//   Temporary Internet Files/Content.IE5/index.dat the binary index (Ie5IndexWriter.h): a URL
//                                                  record per file, one for an address without
//                                                  a file, one whose file is gone, a REDR and a
//                                                  LEAK record
//   History/History.IE5/index.dat                  "Visited: user@http://..." URL records with
//                                                  the pages' titles, and a daily index in
//                                                  History.IE5/MSHist01.../index.dat
//
// Everything is derived from the seed, file times included, so two runs give the same bytes.

#include <QString>

namespace gendata {

enum class CacheShape { Ie3, Ie5 };

struct GeneratorOptions {
    QString outDir; // host folder; WINDOWS is created inside it
    int pages = 60; // HTML pages in the cache
    int caches = 0; // cache subfolders; 0 = max(4, pages / 5000)
    quint32 seed = 1;
    CacheShape shape = CacheShape::Ie3;
};

struct GeneratorReport {
    int pages = 0;
    int images = 0;
    int indexRecords = 0;
    int historyRecords = 0;
    int shortcuts = 0;
    qint64 bytes = 0;
    QString cacheFolder;   // host path of "Temporary Internet Files"
    QString historyFolder; // host path of "History"
    bool ok = true;
};

GeneratorReport generateCache(const GeneratorOptions& options);

} // namespace gendata
