/*
 * Takes a cache entry apart from its end: the last 4 bytes tell where the metadata starts, and the
 * metadata yields the key, fetch time and response head, while the body is only located.
 * parseFirefoxEntry() works on the pieces it is given; if they lack the metadata it sets
 * tailNeeded without an error, and the caller tries again with that much of the file's end.
 */
#include "catalogue/FirefoxCache.h"

#include <QtEndian>

namespace catalogue {

namespace {

constexpr qint64 UnixEpochInFileTimeSeconds = 11644473600LL;
// Metadata larger than this is not believed (real ones are a few kilobytes).
constexpr qint64 MaxMetadata = 4 * 1024 * 1024;

quint32 be32(const QByteArray& bytes, qsizetype at) {
    return qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(bytes.constData() + at));
}

} // namespace

bool splitFirefoxKey(const QString& key, QString& url, QString& partition) {
    qsizetype p = 0;
    while (p < key.size()) {
        // Only the start of a tag is tested, so commas and colons inside the address survive:
        // "a,:x/y,z" gives the address "x/y,z" and the partition "a".
        if (key.at(p) == u':') {
            url = key.mid(p + 1);
            partition = key.left(p > 0 ? p - 1 : 0);
            return true;
        }
        const qsizetype comma = key.indexOf(u',', p);
        if (comma < 0)
            return false;
        p = comma + 1;
    }
    return false;
}

FirefoxEntryResult parseFirefoxEntry(const FilePieces& file) {
    FirefoxEntryResult result;
    if (file.size < 4 || !file.has(file.size - 4, 4)) {
        result.error = QStringLiteral("too short");
        return result;
    }
    const qint64 metaOffset = be32(file.bytes(file.size - 4, 4), 0);
    if (metaOffset > file.size - 4) {
        result.error = QStringLiteral("metadata offset past the end");
        return result;
    }
    const qint64 metaLength = file.size - metaOffset;
    // Tested before tailNeeded is set, so a damaged offset cannot ask for a huge read.
    if (metaLength > MaxMetadata) {
        result.error = QStringLiteral("metadata too large");
        return result;
    }
    if (!file.has(metaOffset, metaLength)) {
        result.tailNeeded = metaLength;
        return result;
    }
    const QByteArray meta = file.bytes(metaOffset, metaLength);
    // Rounds up: a body of 262144 bytes has 1 chunk, one of 262145 has 2, and the header then
    // starts at 8.
    const qint64 chunks = metaOffset == 0 ? 0 : (metaOffset - 1) / FirefoxChunkSize + 1;
    qint64 at = 4 + 2 * chunks;
    // version, fetch count, last fetched, last modified, frecency, expiry, key length
    if (at + 28 > meta.size() - 4) {
        result.error = QStringLiteral("metadata header cut short");
        return result;
    }
    const quint32 version = be32(meta, at);
    if (version < 1 || version > 16) {
        result.error = QStringLiteral("unknown metadata version");
        return result;
    }
    const quint32 lastFetched = be32(meta, at + 8);
    const quint32 keyLength = be32(meta, at + 24);
    at += 28 + (version >= 2 ? 4 : 0);
    const qint64 end = meta.size() - 4;
    // The length test comes first and keeps at() inside the data; its right side may be negative
    // after the flags, which fails too.
    if (qint64(keyLength) > end - at - 1 || meta.at(qsizetype(at + keyLength)) != '\0') {
        result.error = QStringLiteral("key cut short");
        return result;
    }
    const QString key = QString::fromUtf8(meta.constData() + at, qsizetype(keyLength));
    at += keyLength + 1;

    CachedResponse r;
    if (!splitFirefoxKey(key, r.url, r.partition)) {
        result.error = QStringLiteral("key holds no address");
        return result;
    }
    // Elements up to the last 4 bytes; an empty name or one without its value ends them.
    while (at < end) {
        const qsizetype nameEnd = meta.indexOf('\0', qsizetype(at));
        if (nameEnd < 0 || nameEnd >= end || nameEnd == at)
            break;
        const qsizetype valueEnd = meta.indexOf('\0', nameEnd + 1);
        if (valueEnd < 0 || valueEnd >= end)
            break;
        if (QByteArrayView(meta.constData() + at, nameEnd - at) == "response-head")
            r.head = meta.mid(nameEnd + 1, valueEnd - nameEnd - 1);
        at = valueEnd + 1;
    }
    // Converts to 100-nanosecond steps since 1601; 0 stays 0 instead of becoming a date in 1970.
    r.fetched = lastFetched == 0 ? 0 : (quint64(lastFetched) + UnixEpochInFileTimeSeconds) * 10000000ULL;
    r.bodyOffset = 0;
    r.bodyLength = metaOffset;
    result.response = r;
    return result;
}

} // namespace catalogue
