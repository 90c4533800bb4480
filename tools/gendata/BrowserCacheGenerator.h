#pragma once

// Generated disk caches of today's browsers for the benchmarks and the fuzz seeds: `pages`
// pages on a few sites (UTF-8 and Shift_JIS, a quarter of them gzip-compressed, one in
// twenty a redirection or a partial answer) and one picture per four pages, written in the
// layout of the kind asked for.

#include <QString>

namespace gendata {

enum class BrowserCacheShape { Firefox, ChromiumSimple, ChromiumBlockfile };

struct BrowserCacheReport {
    bool ok = false;
    int pages = 0;   // answers that are pages
    int answers = 0; // every answer written
    QString folder;  // host path of the cache folder ("cache2", "Cache_Data", "Cache")
};

// Writes the cache below `outDir`: "<outDir>/cache2", "<outDir>/Cache_Data" or "<outDir>/Cache".
BrowserCacheReport generateBrowserCache(BrowserCacheShape shape, const QString& outDir, int pages, quint32 seed);

} // namespace gendata
