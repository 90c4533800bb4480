#pragma once

// One answer a browser's disk cache holds, as the cache readers give it: the address it was
// fetched from, the stored response head, when it was last fetched and where its body lies.

#include <QByteArray>
#include <QString>

namespace catalogue {

struct CachedResponse {
    QString url;         // the full address, scheme included, as the cache key holds it
    QString partition;   // what the key holds before the address (partition, flags); may be empty
    QByteArray head;     // the response head as stored (status line and header lines)
    quint64 fetched = 0; // FILETIME (UTC) of the last fetch; 0 when unknown
    QString file;        // the cache file holding the body, relative to the cache folder ("/" between parts)
    qint64 bodyOffset = 0;
    qint64 bodyLength = 0; // the stored (still encoded) length
    int cache = 0;         // which of a view's caches holds it (a profile folder may hold several)
};

// A window onto a file that may be read only in part: its first bytes and its last bytes.
// The readers ask for ranges; a range that neither piece covers is not there, and the caller
// reads the file again with larger pieces.
struct FilePieces {
    QByteArray head; // bytes [0, head.size())
    QByteArray tail; // bytes [size - tail.size(), size)
    qint64 size = 0;

    // The whole file in one piece.
    static FilePieces whole(const QByteArray& bytes) { return FilePieces{bytes, bytes, bytes.size()}; }
    // The bytes [offset, offset + length); nothing when they lie outside the file or outside
    // both pieces.
    bool has(qint64 offset, qint64 length) const;
    QByteArray bytes(qint64 offset, qint64 length) const;
};

} // namespace catalogue
