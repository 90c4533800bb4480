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

// Reads blocks and separate files, checking each block file's header once.
class Files {
public:
    explicit Files(const BlockfileReadFn& read) : m_read(read) {}

    // The bytes an address names, `length` of them (at most the blocks it spans for a block
    // file); nothing when the address or its file is not sound.
    std::optional<QByteArray> at(quint32 address, qint64 length) {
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

private:
    // Each block file's header is checked once, for the block size its first use asks for.
    bool blockFileSound(int file, qint64 entrySize) {
        if (m_sound[size_t(file)] == 0) {
            m_names[size_t(file)] = QStringLiteral("data_%1").arg(file);
            const QByteArray header = m_read(m_names[size_t(file)], 0, 20);
            m_sound[size_t(file)] =
                header.size() == 20 && le32(header, 0) == BlockfileBlockMagic ? qint64(le32(header, 12)) : -1;
        }
        return m_sound[size_t(file)] == entrySize;
    }

    const BlockfileReadFn& m_read;
    std::array<qint64, 256> m_sound{}; // 0 not checked yet, -1 not a block file, else its block size
    std::array<QString, 256> m_names;
};

} // namespace

QString blockfileFileName(quint32 address) {
    if (!inUse(address))
        return QString();
    if (fileType(address) == 0)
        return QStringLiteral("f_%1").arg(address & 0x0FFFFFFF, 6, 16, QLatin1Char('0'));
    return QStringLiteral("data_%1").arg((address >> 16) & 0xFF);
}

BlockfileResult readBlockfileCache(const BlockfileReadFn& read, int maxEntries) {
    BlockfileResult result;
    const QByteArray header = read(QStringLiteral("index"), 0, BlockfileIndexHeaderSize);
    if (header.size() != BlockfileIndexHeaderSize || le32(header, 0) != BlockfileIndexMagic) {
        result.error = QStringLiteral("not a blockfile index");
        return result;
    }
    const qint64 tableLength = qint32(le32(header, 28));
    if (tableLength <= 0 || tableLength > MaxTable) {
        result.error = QStringLiteral("bad table length");
        return result;
    }
    const QByteArray table = read(QStringLiteral("index"), BlockfileIndexHeaderSize, tableLength * 4);
    if (table.size() != tableLength * 4) {
        result.error = QStringLiteral("table cut short");
        return result;
    }
    Files files(read);
    QSet<quint32> seen;
    for (qint64 slot = 0; slot < tableLength && seen.size() < maxEntries; ++slot) {
        quint32 address = le32(table, qsizetype(slot * 4));
        while (inUse(address) && seen.size() < maxEntries) {
            if (seen.contains(address) || fileType(address) != 2) {
                ++result.damagedEntries;
                break;
            }
            seen.insert(address);
            const qint64 span = qint64(((address >> 24) & 3) + 1) * EntryBlock;
            const std::optional<QByteArray> entry = files.at(address, span);
            if (!entry) {
                ++result.damagedEntries;
                break;
            }
            address = le32(*entry, 4);
            if (qint32(le32(*entry, 20)) == StateDoomed)
                continue;
            const qint64 keyLength = qint32(le32(*entry, 32));
            const quint32 longKey = le32(*entry, 36);
            std::optional<QByteArray> key;
            if (keyLength < 0 || keyLength > MaxStream)
                key = std::nullopt;
            else if (inUse(longKey))
                key = files.at(longKey, keyLength);
            else if (keyLength <= span - KeyOffset)
                key = entry->mid(KeyOffset, qsizetype(keyLength));
            const qint64 infoSize = qint32(le32(*entry, 40));
            const qint64 bodySize = qint32(le32(*entry, 44));
            const quint32 infoAddress = le32(*entry, 56);
            const quint32 bodyAddress = le32(*entry, 60);
            const std::optional<QByteArray> info =
                infoSize > 0 && infoSize <= MaxStream ? files.at(infoAddress, infoSize) : std::nullopt;
            CachedResponse r;
            if (!key || !info || bodySize < 0 || !parseResponseInfo(*info, r.head, r.fetched)) {
                ++result.damagedEntries;
                continue;
            }
            splitChromiumKey(QString::fromUtf8(*key), r.url, r.partition);
            if (r.fetched == 0)
                r.fetched = le64(*entry, 24) * 10;
            if (bodySize > 0 && inUse(bodyAddress)) {
                r.file = blockfileFileName(bodyAddress);
                const int type = fileType(bodyAddress);
                r.bodyOffset =
                    type == 0 ? 0 : BlockfileBlockHeaderSize + qint64(bodyAddress & 0xFFFF) * blockSize(type);
                r.bodyLength = bodySize;
            }
            result.responses.append(r);
        }
    }
    return result;
}

} // namespace catalogue
