#include "catalogue/ChromiumBlockfileCache.h"

#include "catalogue/ChromiumSimpleCache.h"

#include <array>
#include <QSet>
#include <QtEndian>

namespace catalogue {

namespace {

constexpr qint64 EntryBlock = 256;
constexpr qint64 KeyOffset = 96;
constexpr qint64 MaxTable = 1 << 22;
constexpr qint64 MaxStream = 64 * 1024 * 1024;
constexpr qint32 StateDoomed = 2;

quint32 le32(const QByteArray& b, qsizetype at) {
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(b.constData() + at));
}
quint64 le64(const QByteArray& b, qsizetype at) {
    return qFromLittleEndian<quint64>(reinterpret_cast<const uchar*>(b.constData() + at));
}

bool inUse(quint32 a) {
    return a & 0x80000000u;
}
int fileType(quint32 a) {
    return int((a >> 28) & 7);
}
qint64 blockSize(int type) {
    switch (type) {
    case 1:
        return 36;
    case 2:
        return 256;
    case 3:
        return 1024;
    case 4:
        return 4096;
    default:
        return 0;
    }
}

// The bytes of the blocks an entry's address spans.
qint64 spanOf(quint32 address) {
    return qint64(((address >> 24) & 3) + 1) * EntryBlock;
}

} // namespace

ChromiumBlockfileCache::ChromiumBlockfileCache(BlockfileReadFn read) : m_read(std::move(read)) {
    for (size_t file = 0; file < m_names.size(); ++file)
        m_names[file] = QStringLiteral("data_%1").arg(file);
}

// The bytes an address names, `length` of them (at most the blocks it spans for a block file);
// nothing when the address or its file is not sound.
std::optional<QByteArray> ChromiumBlockfileCache::at(quint32 address, qint64 length) const {
    if (!inUse(address) || length < 0)
        return std::nullopt;
    const int type = fileType(address);
    if (type == 0) {
        const QByteArray bytes = m_read(blockfileFileName(address), 0, length);
        return bytes.size() == length ? std::optional(bytes) : std::nullopt;
    }
    const qint64 size = blockSize(type);
    const int file = int((address >> 16) & 0xFF);
    if (size == 0 || !blockFileSound(file, size))
        return std::nullopt;
    const qint64 blocks = ((address >> 24) & 3) + 1;
    if (length > blocks * size)
        return std::nullopt;
    const qint64 offset = BlockfileBlockHeaderSize + qint64(address & 0xFFFF) * size;
    const QByteArray bytes = m_read(m_names[size_t(file)], offset, length);
    return bytes.size() == length ? std::optional(bytes) : std::nullopt;
}

bool ChromiumBlockfileCache::blockFileSound(int file, qint64 entrySize) const {
    std::atomic<qint64>& sound = m_sound[size_t(file)];
    if (sound.load(std::memory_order_acquire) == 0) {
        const std::lock_guard<std::mutex> lock(m_checking);
        if (sound.load(std::memory_order_relaxed) == 0) {
            const QByteArray header = m_read(m_names[size_t(file)], 0, 20);
            sound.store(header.size() == 20 && le32(header, 0) == BlockfileBlockMagic ? qint64(le32(header, 12)) : -1,
                        std::memory_order_release);
        }
    }
    return sound.load(std::memory_order_acquire) == entrySize;
}

ChromiumBlockfileCache::Walk ChromiumBlockfileCache::walk(int maxEntries) const {
    Walk walk;
    const QByteArray header = m_read(QStringLiteral("index"), 0, BlockfileIndexHeaderSize);
    if (header.size() != BlockfileIndexHeaderSize || le32(header, 0) != BlockfileIndexMagic) {
        walk.error = QStringLiteral("not a blockfile index");
        return walk;
    }
    const qint64 tableLength = qint32(le32(header, 28));
    if (tableLength <= 0 || tableLength > MaxTable) {
        walk.error = QStringLiteral("bad table length");
        return walk;
    }
    const QByteArray table = m_read(QStringLiteral("index"), BlockfileIndexHeaderSize, tableLength * 4);
    if (table.size() != tableLength * 4) {
        walk.error = QStringLiteral("table cut short");
        return walk;
    }
    QSet<quint32> seen;
    for (qint64 slot = 0; slot < tableLength && seen.size() < maxEntries; ++slot) {
        quint32 address = le32(table, qsizetype(slot * 4));
        while (inUse(address) && seen.size() < maxEntries) {
            if (seen.contains(address) || fileType(address) != 2) {
                ++walk.damagedEntries;
                break;
            }
            seen.insert(address);
            const std::optional<QByteArray> entry = at(address, spanOf(address));
            if (!entry) {
                ++walk.damagedEntries;
                break;
            }
            const quint32 here = address;
            address = le32(*entry, 4);
            if (qint32(le32(*entry, 20)) != StateDoomed)
                walk.entries.append(here);
        }
    }
    return walk;
}

std::optional<CachedResponse> ChromiumBlockfileCache::entry(quint32 address) const {
    const qint64 span = spanOf(address);
    const std::optional<QByteArray> entry = fileType(address) == 2 ? at(address, span) : std::nullopt;
    if (!entry)
        return std::nullopt;
    const qint64 keyLength = qint32(le32(*entry, 32));
    const quint32 longKey = le32(*entry, 36);
    std::optional<QByteArray> key;
    if (keyLength < 0 || keyLength > MaxStream)
        key = std::nullopt;
    else if (inUse(longKey))
        key = at(longKey, keyLength);
    else if (keyLength <= span - KeyOffset)
        key = entry->mid(KeyOffset, qsizetype(keyLength));
    const qint64 infoSize = qint32(le32(*entry, 40));
    const qint64 bodySize = qint32(le32(*entry, 44));
    const quint32 infoAddress = le32(*entry, 56);
    const quint32 bodyAddress = le32(*entry, 60);
    const std::optional<QByteArray> info =
        infoSize > 0 && infoSize <= MaxStream ? at(infoAddress, infoSize) : std::nullopt;
    CachedResponse r;
    if (!key || !info || bodySize < 0 || !parseResponseInfo(*info, r.head, r.fetched))
        return std::nullopt;
    splitChromiumKey(QString::fromUtf8(*key), r.url, r.partition);
    if (r.fetched == 0)
        r.fetched = le64(*entry, 24) * 10;
    if (bodySize > 0 && inUse(bodyAddress)) {
        r.file = blockfileFileName(bodyAddress);
        const int type = fileType(bodyAddress);
        r.bodyOffset = type == 0 ? 0 : BlockfileBlockHeaderSize + qint64(bodyAddress & 0xFFFF) * blockSize(type);
        r.bodyLength = bodySize;
    }
    return r;
}

QString blockfileFileName(quint32 address) {
    if (!inUse(address))
        return QString();
    if (fileType(address) == 0)
        return QStringLiteral("f_%1").arg(address & 0x0FFFFFFF, 6, 16, QLatin1Char('0'));
    return QStringLiteral("data_%1").arg((address >> 16) & 0xFF);
}

BlockfileResult readBlockfileCache(const BlockfileReadFn& read, int maxEntries) {
    const ChromiumBlockfileCache cache(read);
    const ChromiumBlockfileCache::Walk walk = cache.walk(maxEntries);
    BlockfileResult result;
    result.error = walk.error;
    result.damagedEntries = walk.damagedEntries;
    for (const quint32 address : walk.entries) {
        if (std::optional<CachedResponse> r = cache.entry(address))
            result.responses.append(std::move(*r));
        else
            ++result.damagedEntries;
    }
    return result;
}

} // namespace catalogue
