#pragma once

// Reading Firefox's disk cache ("cache2", Firefox 32 and later). Each answer is one file in
// "cache2/entries", named by the SHA-1 of its key in 40 hex digits:
//
//   body (stored as received, still encoded)
//   4-byte hash of the metadata, 2 bytes for each 256 KiB chunk of the body
//   metadata header: version, fetch count, last fetched, last modified, frecency, expiry,
//                    key length, and from version 2 on flags (big-endian 32-bit numbers;
//                    the times are seconds since 1970)
//   key, NUL
//   elements: name NUL value NUL ... ("response-head" holds the status line and headers)
//   the body's length (= the metadata's offset), big-endian 32 bits, as the last 4 bytes
//
// The key is a list of tags separated by "," ("a" anonymous, "O^…" the origin attributes such
// as the partition key, "~…" an id) whose last tag begins with ":" and holds the address.
// "cache2/index" only speeds Firefox up (it is written at a clean exit); the entries folder is
// what counts, so it is not read.

#include "catalogue/CachedResponse.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace catalogue {

inline constexpr qint64 FirefoxChunkSize = 256 * 1024;

struct FirefoxEntryResult {
    std::optional<CachedResponse> response;
    // When the metadata lies outside the pieces given: how many bytes of the file's end hold it.
    qint64 tailNeeded = 0;
    QString error; // why the file is not an entry; empty when it is (or more is needed)
};

// Reads one entry file. `file` of the response is left empty for the caller.
FirefoxEntryResult parseFirefoxEntry(const FilePieces& file);

// Splits a cache key into the address and what stands before it; false when the key holds no
// ":" tag.
bool splitFirefoxKey(const QString& key, QString& url, QString& partition);

} // namespace catalogue
