/*
 * Turns CachedAnswer records into three on-disk cache layouts. An answer's key is built first, and
 * both the entry's name or hash and the key stored inside it come from that same text. The Firefox
 * and Simple writers make one file per answer, while the blockfile writer collects blocks and a
 * hash table in memory and writes them after the last answer. Firefox fields are big-endian and
 * Chromium fields little-endian. A writer stops at the first failure and leaves on disk what it
 * has written so far.
 */
#include "gendata/BrowserCacheWriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QtEndian>

namespace gendata {

namespace {

void be32(QByteArray& out, quint32 v) {
    char b[4];
    qToBigEndian(v, b);
    out.append(b, 4);
}
void le32(QByteArray& out, quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}
void le64(QByteArray& out, quint64 v) {
    char b[8];
    qToLittleEndian(v, b);
    out.append(b, 8);
}
// Overwrites four bytes in place without growing the array, so at + 4 must not exceed its size.
void putLe32(QByteArray& out, qsizetype at, quint32 v) {
    qToLittleEndian(v, out.data() + at);
}

bool writeHostFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray firefoxKey(const CachedAnswer& a) {
    return (a.partition.isEmpty() ? QString() : a.partition + u',').toUtf8() + ':' + a.url.toUtf8();
}
// A space parts the partition from the address; without a partition the key is the bare address.
QByteArray chromiumKey(const CachedAnswer& a) {
    return (a.partition.isEmpty() ? QString() : a.partition + u' ').toUtf8() + a.url.toUtf8();
}

constexpr quint64 SimpleInitialMagic = 0xfcfb6d1ba7725c30ULL;
constexpr quint64 SimpleFinalMagic = 0xf4fa6f45970d41d8ULL;
constexpr quint64 UnixEpochInFileTime = 116444736000000000ULL;

// The response information pickle: payload size, flags (version 3), request and response
// times (microseconds since 1601), the headers with NUL between lines and two at the end.
QByteArray responseInfo(const CachedAnswer& a) {
    QByteArray headers = a.head;
    // Each header line ends in CR LF, so the replacement leaves a single NUL at the end and the
    // next step adds the second one that closes the list.
    headers.replace("\r\n", QByteArray(1, '\0'));
    if (!headers.endsWith(QByteArray(2, '\0')))
        headers.append('\0');
    QByteArray payload;
    le32(payload, 3);
    // FILETIME and this field both count from 1601, so going from 100 ns units to microseconds is
    // a plain division by 10.
    le64(payload, a.fetched / 10);
    le64(payload, a.fetched / 10);
    le32(payload, quint32(headers.size()));
    payload.append(headers);
    // The header length is stored before the padding, the payload size after it. A head of just
    // "HTTP/1.1 200 OK" gives 24 + 17 = 41 bytes, padded to 44, and 44 is what the pickle records.
    while (payload.size() % 4)
        payload.append('\0');
    QByteArray pickle;
    le32(pickle, quint32(payload.size()));
    return pickle + payload;
}

// Appends the 24-byte record that closes a stream in a Simple cache entry. The caller must append
// the stream's bytes first.
void simpleEof(QByteArray& out, quint32 streamSize) {
    le64(out, SimpleFinalMagic);
    le32(out, 0); // no CRC, no key hash
    le32(out, 0);
    le32(out, streamSize);
    le32(out, 0);
}

} // namespace

QByteArray httpHead(const QByteArray& status, const QList<QByteArray>& headers) {
    QByteArray head = "HTTP/1.1 " + status + "\r\n";
    for (const QByteArray& h : headers)
        head += h + "\r\n";
    return head;
}

QByteArray firefoxEntryBytes(const CachedAnswer& a) {
    QByteArray out = a.body;
    be32(out, 0); // metadata hash (not checked by the reader)
    // Rounds up to chunks of 256 KiB, each of which gets a two-byte hash slot filled with zeros:
    // 262144 bytes make one chunk, 262145 make two. An empty body has no slots.
    const qint64 chunks = a.body.isEmpty() ? 0 : (a.body.size() - 1) / (256 * 1024) + 1;
    out.append(QByteArray(qsizetype(chunks * 2), '\0'));
    // Converts FILETIME to Unix seconds. The comparison keeps the unsigned subtraction from
    // wrapping, so times up to 1970 become 0.
    const quint32 fetched =
        a.fetched > UnixEpochInFileTime ? quint32((a.fetched - UnixEpochInFileTime) / 10000000ULL) : 0;
    const QByteArray key = firefoxKey(a);
    be32(out, 3); // version
    be32(out, 1); // fetch count
    be32(out, fetched);
    be32(out, fetched);
    be32(out, 1000); // frecency
    be32(out, fetched + 86400);
    be32(out, quint32(key.size()));
    be32(out, 0); // flags
    // The stored key size leaves out this closing NUL.
    out += key + '\0';
    // The NULs are appended as single characters because a C string would end at the first one.
    // Names and values alternate, each closed by a NUL.
    out += QByteArray("request-method") + '\0' + "GET" + '\0';
    out += QByteArray("response-head") + '\0' + a.head + '\0';
    // The last four bytes hold the body length, which is also the offset where the metadata
    // begins, so a reader can start from the end of the file.
    be32(out, quint32(a.body.size()));
    return out;
}

QString firefoxEntryName(const CachedAnswer& a) {
    return QString::fromLatin1(QCryptographicHash::hash(firefoxKey(a), QCryptographicHash::Sha1).toHex().toUpper());
}

QByteArray simpleEntryBytes(const CachedAnswer& a) {
    const QByteArray key = chromiumKey(a);
    QByteArray out;
    le64(out, SimpleInitialMagic);
    le32(out, 5);
    le32(out, quint32(key.size()));
    le32(out, 0);
    le32(out, 0);
    // The body stream comes straight after the key and the response information follows in a
    // second stream, each closed by its own end record.
    out += key + a.body;
    simpleEof(out, 0);
    const QByteArray info = responseInfo(a);
    out += info;
    simpleEof(out, quint32(info.size()));
    return out;
}

// The name is the first 16 hex digits, that is the first 8 bytes, of the SHA-1 of the key. Two
// answers with the same key share a name, and the later one replaces the earlier file.
QString simpleEntryName(const CachedAnswer& a) {
    return QString::fromLatin1(QCryptographicHash::hash(chromiumKey(a), QCryptographicHash::Sha1).toHex().left(16)) +
           QStringLiteral("_0");
}

bool writeFirefoxCache(const QString& hostFolder, const QList<CachedAnswer>& answers) {
    const QString entries = hostFolder + QStringLiteral("/entries");
    if (!QDir().mkpath(entries) || !QDir().mkpath(hostFolder + QStringLiteral("/doomed")))
        return false;
    for (const CachedAnswer& a : answers) {
        if (!writeHostFile(entries + u'/' + firefoxEntryName(a), firefoxEntryBytes(a)))
            return false;
    }
    return true;
}

bool writeSimpleCache(const QString& hostFolder, const QList<CachedAnswer>& answers) {
    if (!QDir().mkpath(hostFolder + QStringLiteral("/index-dir")))
        return false;
    QByteArray index;
    le64(index, SimpleInitialMagic);
    le32(index, 9);
    index.append(QByteArray(12, '\0'));
    if (!writeHostFile(hostFolder + QStringLiteral("/index"), index))
        return false;
    for (const CachedAnswer& a : answers) {
        if (!writeHostFile(hostFolder + u'/' + simpleEntryName(a), simpleEntryBytes(a)))
            return false;
    }
    return true;
}

namespace {

// A block file under construction: its 8192-byte header, then blocks of one size.
struct BlockFile {
    int number;
    qint64 blockSize;
    QByteArray bytes;
    int blocks = 0;

    // The header is filled in place at fixed offsets, so the 8192 bytes must exist before the
    // first put. Block 0 then starts right behind them.
    BlockFile(int n, qint64 size) : number(n), blockSize(size), bytes(8192, '\0') {
        putLe32(bytes, 0, 0xC104CAC3u);
        putLe32(bytes, 4, 0x20000);
        qToLittleEndian(qint16(n), bytes.data() + 8);
        putLe32(bytes, 12, quint32(size));
    }
    // Stores `data` in 1 to 4 blocks; the cache address, 0 when it does not fit.
    quint32 store(const QByteArray& data) {
        // Rounds up to whole blocks, with at least one even for empty data: 300 bytes at a block
        // size of 256 take 2.
        const qint64 count = std::max<qint64>(1, (data.size() + blockSize - 1) / blockSize);
        // The address has 16 bits for the start block and 2 bits for the count less one, so larger
        // values would spill into neighbouring fields.
        if (count > 4 || blocks + count > 0xFFFF)
            return 0;
        const int start = blocks;
        blocks += int(count);
        QByteArray block = data;
        // Zero padding to whole blocks keeps the next start number in step with the byte offset.
        block.resize(qsizetype(count * blockSize), '\0');
        bytes += block;
        const int type = blockSize == 256 ? 2 : blockSize == 1024 ? 3 : 4;
        // Packs the top bit, the block type, the count less one, the file number and the start
        // block. Two blocks of 256 bytes at the start of file 1 give 0xA1010000.
        return 0x80000000u | (quint32(type) << 28) | (quint32(count - 1) << 24) | (quint32(number) << 16) |
               quint32(start);
    }
};

} // namespace

bool writeBlockfileCache(const QString& hostFolder, const QList<CachedAnswer>& answers) {
    if (!QDir().mkpath(hostFolder))
        return false;
    constexpr quint32 TableLength = 1024;
    // No block is ever stored in rankings; just its header is written, as data_0.
    BlockFile rankings(0, 36), entries(1, 256), small(2, 1024), large(3, 4096);
    std::vector<quint32> table(TableLength, 0);
    int external = 0;
    // Stores stream data in the smallest block file it fits, else in a file of its own.
    const auto storeData = [&](const QByteArray& data) -> quint32 {
        // Up to 4096 bytes fit four small blocks and up to 16384 four large ones. Longer data gets
        // its own file, so a store here can fail only when the block numbers run out.
        if (data.size() <= 4 * 1024)
            return small.store(data);
        if (data.size() <= 4 * 4096)
            return large.store(data);
        ++external;
        // The number is six hex digits wide, so the 17th file is f_000011.
        if (!writeHostFile(hostFolder + QStringLiteral("/f_%1").arg(external, 6, 16, QLatin1Char('0')), data))
            return 0;
        // With the type bits left at 0 the low bits are the file's number. Counting starts at 1.
        return 0x80000000u | quint32(external);
    };
    for (const CachedAnswer& a : answers) {
        const QByteArray key = chromiumKey(a);
        const QByteArray info = responseInfo(a);
        const quint32 infoAddress = storeData(info);
        const quint32 bodyAddress = a.body.isEmpty() ? 0 : storeData(a.body);
        const quint32 hash = quint32(qHash(key, 0));
        // The key follows 96 fixed bytes and an entry has at most four blocks of 256, so a key
        // longer than 928 bytes makes the store return 0 and the whole write fail.
        QByteArray entry(96, '\0');
        putLe32(entry, 0, hash);
        putLe32(entry, 4, table[hash % TableLength]); // the chain so far follows this entry
        qToLittleEndian(quint64(a.fetched / 10), entry.data() + 24);
        putLe32(entry, 32, quint32(key.size()));
        putLe32(entry, 40, quint32(info.size()));
        putLe32(entry, 44, quint32(a.body.size()));
        putLe32(entry, 56, infoAddress);
        putLe32(entry, 60, bodyAddress);
        entry += key;
        const quint32 address = entries.store(entry);
        // Address 0 means failure for the entry and its information, but for an empty body it is
        // the normal value.
        if (address == 0 || infoAddress == 0 || (!a.body.isEmpty() && bodyAddress == 0))
            return false;
        // The new entry becomes the head of its slot. Its link to the former head was set before
        // the store copied the bytes, so this order must stay.
        table[hash % TableLength] = address;
    }
    // The table follows the 368-byte header directly: 1024 addresses of four bytes bring the index
    // to 4464 bytes.
    QByteArray index(368, '\0');
    putLe32(index, 0, 0xC103CAC3u);
    putLe32(index, 4, 0x20001);
    putLe32(index, 8, quint32(answers.size()));
    putLe32(index, 28, TableLength);
    for (quint32 address : table)
        le32(index, address);
    return writeHostFile(hostFolder + QStringLiteral("/index"), index) &&
           writeHostFile(hostFolder + QStringLiteral("/data_0"), rankings.bytes) &&
           writeHostFile(hostFolder + QStringLiteral("/data_1"), entries.bytes) &&
           writeHostFile(hostFolder + QStringLiteral("/data_2"), small.bytes) &&
           writeHostFile(hostFolder + QStringLiteral("/data_3"), large.bytes);
}

} // namespace gendata
