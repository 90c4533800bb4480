#pragma once

// Reading Chromium's "Simple" disk cache (Chrome, Edge, Brave, Opera, Vivaldi on Linux,
// Android and macOS; "Cache_Data" of later Windows versions). Each answer is a file
// "<16 hex digits>_0" laid out as (little-endian):
//
//   header: magic 0xfcfb6d1ba7725c30 (8), version (4), key length (4), key hash (4), pad (4)
//   key
//   stream 1: the body as received (still encoded)
//   end record of stream 1: magic 0xf4fa6f45970d41d8 (8), flags (4), CRC-32 (4), size (4), pad (4)
//   stream 0: the response information (a pickle: payload size, flags, request and response
//             times, the headers as one NUL-separated text, and more)
//   SHA-256 of the key (32 bytes) when the last end record's flags hold 2
//   end record of stream 0 (its size field is stream 0's size)
//
// The key is "1/0/_dk_<site> <site> <address>" in a partitioned cache, else the address
// alone: the address is the last space-separated part. "index" and "index-dir/the-real-index"
// only speed the browser up; the entry files are what counts.

#include "catalogue/CachedResponse.h"

#include <QString>

#include <optional>

namespace catalogue {

inline constexpr quint64 SimpleInitialMagic = 0xfcfb6d1ba7725c30ULL;
inline constexpr quint64 SimpleFinalMagic = 0xf4fa6f45970d41d8ULL;
inline constexpr qint64 SimpleHeaderSize = 24;
inline constexpr qint64 SimpleEofSize = 24;

struct ChromiumEntryResult {
    std::optional<CachedResponse> response;
    qint64 headNeeded = 0; // the first bytes needed when the pieces given do not hold them
    qint64 tailNeeded = 0; // the last bytes needed when the pieces given do not hold them
    QString error;
};

// Reads one "_0" entry file; `file` of the response is left empty for the caller.
ChromiumEntryResult parseSimpleEntry(const FilePieces& file);

// The address of a cache key and what stands before it.
void splitChromiumKey(const QString& key, QString& url, QString& partition);

// The response information of stream 0 (also the first stream of a blockfile entry): the
// headers (NUL-separated) and the response time as FILETIME; false when it does not hold them.
bool parseResponseInfo(const QByteArray& pickle, QByteArray& head, quint64& responseTime);

} // namespace catalogue
