#include "catalogue/ChromiumSimpleCache.h"

#include <QtEndian>

namespace catalogue {

namespace {

constexpr qint64 MaxKey = 64 * 1024;
constexpr qint64 MaxStream0 = 4 * 1024 * 1024;
constexpr quint32 FlagHasKeySha256 = 2;
constexpr quint32 InfoHasExtraFlags = 1u << 31;
constexpr quint32 ExtraHasOriginalResponseTime = 1u << 2;

quint32 le32(const QByteArray& b, qsizetype at) {
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(b.constData() + at));
}
quint64 le64(const QByteArray& b, qsizetype at) {
    return qFromLittleEndian<quint64>(reinterpret_cast<const uchar*>(b.constData() + at));
}

// base::Time counts microseconds from 1601-01-01 UTC; FILETIME counts 100 ns from the same day.
quint64 fileTimeOf(quint64 micros) {
    return micros > 0 && micros < (~0ULL) / 10 ? micros * 10 : 0;
}

// A pickled string at `at`: 32-bit length, bytes. Nothing when it does not fit.
std::optional<QByteArray> pickledString(const QByteArray& p, qsizetype at) {
    if (at < 0 || at + 4 > p.size())
        return std::nullopt;
    const qint64 length = qint32(le32(p, at));
    if (length < 0 || length > p.size() - at - 4)
        return std::nullopt;
    return p.mid(at + 4, qsizetype(length));
}

} // namespace

void splitChromiumKey(const QString& key, QString& url, QString& partition) {
    const qsizetype space = key.lastIndexOf(u' ');
    url = space < 0 ? key : key.mid(space + 1);
    partition = space < 0 ? QString() : key.left(space);
}

bool parseResponseInfo(const QByteArray& pickle, QByteArray& head, quint64& responseTime) {
    // Pickle: payload size, then the payload (flags, [extra flags], request time, response
    // time, [original response time], headers, ...).
    if (pickle.size() < 4 + 4 + 16 + 4)
        return false;
    const qint64 payload = le32(pickle, 0);
    if (payload > pickle.size() - 4)
        return false;
    const QByteArray p = pickle.mid(4, qsizetype(payload));
    if (p.size() < 4)
        return false;
    qsizetype at = 0;
    const quint32 flags = le32(p, at);
    at += 4;
    quint32 extra = 0;
    if (flags & InfoHasExtraFlags) {
        if (at + 4 > p.size())
            return false;
        extra = le32(p, at);
        at += 4;
    }
    if (at + 16 > p.size())
        return false;
    const quint64 response = le64(p, at + 8);
    at += 16;
    if (extra & ExtraHasOriginalResponseTime)
        at += 8;
    std::optional<QByteArray> headers = pickledString(p, at);
    // Versions with fields this reader does not know put the headers a little further on:
    // look for them at the next few aligned places.
    for (qsizetype step = 1; (!headers || !headers->startsWith("HTTP/")) && step <= 8; ++step)
        headers = pickledString(p, at + 4 * step);
    if (!headers || !headers->startsWith("HTTP/"))
        return false;
    head = *headers;
    responseTime = fileTimeOf(response);
    return true;
}

ChromiumEntryResult parseSimpleEntry(const FilePieces& file) {
    ChromiumEntryResult result;
    if (file.size < SimpleHeaderSize + 2 * SimpleEofSize) {
        result.error = QStringLiteral("too short");
        return result;
    }
    if (!file.has(0, SimpleHeaderSize)) {
        result.headNeeded = SimpleHeaderSize;
        return result;
    }
    const QByteArray header = file.bytes(0, SimpleHeaderSize);
    if (le64(header, 0) != SimpleInitialMagic) {
        result.error = QStringLiteral("not a cache entry");
        return result;
    }
    const quint32 version = le32(header, 8);
    if (version < 5 || version > 9) {
        result.error = QStringLiteral("unknown entry version");
        return result;
    }
    const qint64 keyLength = le32(header, 12);
    if (keyLength > MaxKey || keyLength > file.size - SimpleHeaderSize - 2 * SimpleEofSize) {
        result.error = QStringLiteral("key too long");
        return result;
    }
    if (!file.has(SimpleHeaderSize, keyLength)) {
        result.headNeeded = SimpleHeaderSize + keyLength;
        return result;
    }
    const QByteArray eof0 = file.bytes(file.size - SimpleEofSize, SimpleEofSize);
    if (eof0.size() != SimpleEofSize || le64(eof0, 0) != SimpleFinalMagic) {
        result.error = QStringLiteral("no end record");
        return result;
    }
    const qint64 stream0 = le32(eof0, 16);
    const qint64 sha = (le32(eof0, 8) & FlagHasKeySha256) ? 32 : 0;
    const qint64 stream0Start = file.size - SimpleEofSize - sha - stream0;
    const qint64 bodyStart = SimpleHeaderSize + keyLength;
    if (stream0 > MaxStream0 || stream0Start - SimpleEofSize < bodyStart) {
        result.error = QStringLiteral("stream sizes do not fit the file");
        return result;
    }
    const qint64 tail = file.size - (stream0Start - SimpleEofSize);
    if (!file.has(stream0Start - SimpleEofSize, tail)) {
        result.tailNeeded = tail;
        return result;
    }
    const QByteArray eof1 = file.bytes(stream0Start - SimpleEofSize, SimpleEofSize);
    if (le64(eof1, 0) != SimpleFinalMagic) {
        result.error = QStringLiteral("no end record of the body");
        return result;
    }
    CachedResponse r;
    splitChromiumKey(QString::fromUtf8(file.bytes(SimpleHeaderSize, keyLength)), r.url, r.partition);
    if (!parseResponseInfo(file.bytes(stream0Start, stream0), r.head, r.fetched)) {
        result.error = QStringLiteral("no response headers");
        return result;
    }
    r.bodyOffset = bodyStart;
    r.bodyLength = stream0Start - SimpleEofSize - bodyStart;
    result.response = r;
    return result;
}

} // namespace catalogue
