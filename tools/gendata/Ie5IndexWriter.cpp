#include "gendata/Ie5IndexWriter.h"

#include <QtEndian>

#include <algorithm>
#include <limits>

namespace gendata {

namespace {

constexpr int BlockSize = 128;
constexpr int RecordsStart = 0x4000;
constexpr int BitmapOffset = 0x250;
// One bit a block, from BitmapOffset up to the first block.
constexpr int BitmapBlocks = (RecordsStart - BitmapOffset) * 8;
constexpr int HashBlocks = 32; // 4096 bytes: 16-byte header and 510 entries of 8 bytes
constexpr int HashEntries = (HashBlocks * BlockSize - 16) / 8;
constexpr int UrlHeaderSize = 0x68;

void put32(QByteArray& b, int at, quint32 v) {
    qToLittleEndian(v, b.data() + at);
}
void put64(QByteArray& b, int at, quint64 v) {
    qToLittleEndian(v, b.data() + at);
}

int blocksFor(int bytes) {
    return (bytes + BlockSize - 1) / BlockSize;
}

// The data of a history record: a leading entry, then the title as the UTF-16 string of the
// entry type 0x1F10, each entry a 16-bit size and a 16-bit type, the size a multiple of four.
QByteArray titleData(const QString& title) {
    if (title.isEmpty())
        return {};
    QByteArray data(16, '\0');
    data[0] = 16;
    data[2] = 2;
    QByteArray text(reinterpret_cast<const char*>(title.utf16()), title.size() * 2);
    text.append(2, '\0');
    const int size = (4 + int(text.size()) + 3) / 4 * 4;
    QByteArray entry(size, '\0');
    qToLittleEndian(quint16(size), entry.data());
    qToLittleEndian(quint16(0x1F10), entry.data() + 2);
    entry.replace(4, int(text.size()), text);
    return data + entry + QByteArray(4, '\0');
}

// One record padded to whole blocks, its block count in the header.
QByteArray record(const Ie5IndexEntry& e) {
    QByteArray r;
    switch (e.kind) {
    case Ie5IndexEntry::Kind::Url: {
        const int location = UrlHeaderSize;
        const int fileName = location + int(e.location.size()) + 1;
        const QByteArray data = titleData(e.title);
        const int dataAt = (fileName + int(e.fileName.size()) + 1 + 3) / 4 * 4;
        r = QByteArray(dataAt + int(data.size()), '\0');
        if (!data.isEmpty()) {
            put32(r, 68, dataAt);
            put32(r, 72, quint32(data.size()));
            r.replace(dataAt, int(data.size()), data);
        }
        r.replace(0, 4, "URL ");
        put64(r, 8, e.secondaryTime);
        put64(r, 16, e.primaryTime);
        put32(r, 52, location);
        r[56] = char(e.directory);
        put32(r, 60, e.fileName.isEmpty() ? 0 : fileName);
        r.replace(location, int(e.location.size()), e.location);
        r.replace(fileName, int(e.fileName.size()), e.fileName);
        break;
    }
    case Ie5IndexEntry::Kind::Redirect:
        r = QByteArray(16 + int(e.location.size()) + 1, '\0');
        r.replace(0, 4, "REDR");
        r.replace(16, int(e.location.size()), e.location);
        break;
    case Ie5IndexEntry::Kind::Leak: {
        const int fileName = UrlHeaderSize;
        r = QByteArray(fileName + int(e.fileName.size()) + 1, '\0');
        r.replace(0, 4, "LEAK");
        r[56] = char(e.directory);
        put32(r, 60, fileName);
        r.replace(fileName, int(e.fileName.size()), e.fileName);
        break;
    }
    }
    const int blocks = blocksFor(int(r.size()));
    r.resize(blocks * BlockSize, '\0');
    put32(r, 4, quint32(blocks));
    return r;
}

} // namespace

QByteArray Ie5IndexWriter::bytes() const {
    // The hash table lists every record; one table holds up to 510, further ones are chained.
    // The tables come first, so that the records can be appended in one pass.
    const int tables = std::max<int>(1, int((m_entries.size() + HashEntries - 1) / HashEntries));
    QByteArray out(RecordsStart + qsizetype(tables) * HashBlocks * BlockSize, '\0');
    QList<qsizetype> offsets;
    offsets.reserve(m_entries.size());
    for (const Ie5IndexEntry& e : m_entries) {
        offsets.append(out.size());
        out.append(record(e));
    }
    // The header's sizes and offsets are 32-bit, and readers take them as signed.
    if (out.size() > std::numeric_limits<qint32>::max())
        qFatal("gendata: an index of %lld bytes is larger than its format allows", qlonglong(out.size()));
    const qsizetype size = out.size();

    out.replace(0, 28, QByteArray("Client UrlCache MMF Ver 5.2", 28));
    // The allocation bitmap fills the header up to the first block, so it describes at most
    // BitmapBlocks blocks (about 16 MB), the most Internet Explorer lets the file grow to.
    // A bigger index, written only to load the program with more records than that, keeps its
    // block counts at the bitmap's capacity: the blocks past it are in no bitmap, and readers
    // still find their records through the hash tables.
    const quint32 blocks = quint32(std::min<qsizetype>((size - RecordsStart) / BlockSize, BitmapBlocks));
    put32(out, 28, quint32(size));
    put32(out, 32, RecordsStart);
    put32(out, 36, blocks);
    put32(out, 40, blocks);
    put32(out, 72, quint32(m_directories.size()));
    for (int i = 0; i < m_directories.size(); ++i)
        out.replace(76 + i * 12 + 4, 8, m_directories.at(i).leftJustified(8, '\0', true));
    // Every block is in use: its bit in the allocation bitmap is set.
    for (quint32 b = 0; b < blocks; ++b)
        out[BitmapOffset + b / 8] = char(uchar(out[BitmapOffset + b / 8]) | (1u << (b % 8)));

    for (int t = 0; t < tables; ++t) {
        const qsizetype table = RecordsStart + qsizetype(t) * HashBlocks * BlockSize;
        out.replace(table, 4, "HASH");
        put32(out, int(table + 4), HashBlocks);
        put32(out, int(table + 8), t + 1 < tables ? quint32(table + HashBlocks * BlockSize) : 0);
        put32(out, int(table + 12), quint32(t));
        for (int i = 0; i < HashEntries; ++i) {
            const int n = t * HashEntries + i;
            const qsizetype entry = table + 16 + qsizetype(i) * 8;
            if (n < offsets.size()) {
                // A hash whose low bits say what the entry points at: 0 a URL record, 5 a REDR.
                const bool redirect = m_entries.at(n).kind == Ie5IndexEntry::Kind::Redirect;
                put32(out, int(entry), (quint32(n + 1) << 6) | (redirect ? 5u : 0u));
                put32(out, int(entry + 4), quint32(offsets.at(n)));
            } else {
                put32(out, int(entry), 3);
                put32(out, int(entry + 4), 3);
            }
        }
    }
    return out;
}

} // namespace gendata
