#pragma once

// Reading Chromium's older "blockfile" disk cache (Chrome and other Chromium browsers on
// Windows until about 2020: "...\User Data\Default\Cache" with "index", "data_0" to "data_3"
// and "f_xxxxxx"). Little-endian throughout.
//
//   index: a 368-byte header (magic 0xC103CAC3, version, entry count, ..., the table length
//          at offset 28), then the hash table: one 32-bit cache address per slot.
//   cache address: bit 31 set when in use; bits 28-30 the file type (0 a file of its own
//          "f_" + 6 hex digits, numbered by bits 0-27; 1 rankings blocks of 36 bytes, 2 blocks
//          of 256, 3 of 1024, 4 of 4096 bytes in the block file "data_" + bits 16-23, starting
//          at block bits 0-15 and spanning bits 24-25 + 1 blocks).
//   block file: an 8192-byte header (magic 0xC104CAC3, version, file number, next file,
//          entry size, ...), then the blocks.
//   entry (blocks of 256 bytes): hash, next entry of the same slot, rankings node, reuse and
//          refetch counts, state (0 normal, 1 evicted, 2 doomed), creation time (64 bits),
//          key length, address of a long key, four stream sizes, four stream addresses,
//          flags, padding, self hash, and from offset 96 the key (continuing into the
//          entry's further blocks). Stream 0 is the response information, stream 1 the body.

#include "catalogue/CachedResponse.h"

#include <QList>
#include <QString>

#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

namespace catalogue {

inline constexpr quint32 BlockfileIndexMagic = 0xC103CAC3u;
inline constexpr quint32 BlockfileBlockMagic = 0xC104CAC3u;
inline constexpr qint64 BlockfileIndexHeaderSize = 368;
inline constexpr qint64 BlockfileBlockHeaderSize = 8192;

// Gives `length` bytes of the cache file `name` ("index", "data_1", "f_00000a") from `offset`
// on; fewer (or none) when the file is shorter or missing. ChromiumBlockfileCache::entry calls
// it from several threads at once.
using BlockfileReadFn = std::function<QByteArray(const QString& name, qint64 offset, qint64 length)>;

struct BlockfileResult {
    QList<CachedResponse> responses; // in table order, then chain order
    QString error;                   // set when "index" is not such an index
    int damagedEntries = 0;          // entries or links that could not be read
};

// A blockfile cache read through a read function: first the walk of the index's table and
// its chains, which only follows the links from entry to entry, then each entry's answer, which
// can be taken on several threads at once.
class ChromiumBlockfileCache {
public:
    explicit ChromiumBlockfileCache(BlockfileReadFn read);

    struct Walk {
        QList<quint32> entries; // the addresses of the entries to read, in table then chain order
        QString error;          // set when "index" is not such an index
        int damagedEntries = 0; // links that could not be followed
    };
    // Walks the table and every chain in it, at most `maxEntries` entries; a loop in a chain
    // ends it, an entry that is being deleted (doomed) is passed over.
    Walk walk(int maxEntries) const;
    // The answer of the entry at `address`; nothing when it is damaged. A response's `file`
    // names the file holding its body. Safe on several threads at once.
    std::optional<CachedResponse> entry(quint32 address) const;

private:
    std::optional<QByteArray> at(quint32 address, qint64 length) const;
    bool blockFileSound(int file, qint64 entrySize) const;

    BlockfileReadFn m_read;
    // Each block file's header is checked once, for the block size its first use asks for:
    // 0 not checked yet, -1 not a block file, else its block size.
    mutable std::array<std::atomic<qint64>, 256> m_sound{};
    mutable std::mutex m_checking;
    std::array<QString, 256> m_names;
};

// The walk and every entry of it, one after the other: the answers and what was damaged.
BlockfileResult readBlockfileCache(const BlockfileReadFn& read, int maxEntries);

// The name of a block file or a separate file of a cache address; empty when unused.
QString blockfileFileName(quint32 address);

} // namespace catalogue
