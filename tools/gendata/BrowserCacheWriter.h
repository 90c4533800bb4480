#pragma once

// Writes disk caches of today's browsers in the byte shapes the program's readers take: a
// Firefox "cache2" folder, a Chromium Simple cache folder and a Chromium blockfile cache
// folder. Tests build small fixtures with it (the blockfile cache cannot be captured on this
// system: Chromium on Linux writes the Simple cache) and the benchmarks large caches.

#include <QByteArray>
#include <QList>
#include <QString>

namespace gendata {

struct CachedAnswer {
    QString url;         // "http://host/path"
    QString partition;   // what the key holds before the address; empty for none
    QByteArray head;     // status line and header lines, each ending in CR LF
    QByteArray body;     // as stored (encoded as the head says)
    quint64 fetched = 0; // FILETIME of the last fetch
};

// A head for a status and headers: "HTTP/1.1 <status>\r\n" + each header + "\r\n".
QByteArray httpHead(const QByteArray& status, const QList<QByteArray>& headers);

// One Firefox entry file and its name (the SHA-1 of its key in upper-case hex).
QByteArray firefoxEntryBytes(const CachedAnswer& answer);
QString firefoxEntryName(const CachedAnswer& answer);
// One Simple cache entry file ("_0") and its name.
QByteArray simpleEntryBytes(const CachedAnswer& answer);
QString simpleEntryName(const CachedAnswer& answer);

// Each writes into `hostFolder` (created when missing): "<folder>/entries/..." for Firefox
// (so give it a folder named "cache2"), the entry files with "index" and "index-dir" for the
// Simple cache, "index", "data_0".."data_3" and "f_xxxxxx" for the blockfile cache. False when
// a file could not be written.
bool writeFirefoxCache(const QString& hostFolder, const QList<CachedAnswer>& answers);
bool writeSimpleCache(const QString& hostFolder, const QList<CachedAnswer>& answers);
bool writeBlockfileCache(const QString& hostFolder, const QList<CachedAnswer>& answers);

} // namespace gendata
