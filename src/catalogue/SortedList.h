#pragma once

// The hidden sorted list the assembly uses as its sorting engine: pairs (key text, serial) kept
// in the order of a sorted list box on a Japanese system. Keys compare with the list-box
// collation (util/Collation.h: case-insensitive ja_JP), texts the collation holds equal by
// their exact text, and identical keys keep the order they were added in; duplicates are kept.
//
// Items are collected and sorted once when the sorted order is first asked for: O(n log n)
// with one collation key per item. The items are gathered in blocks; each full block is handed
// to another thread, which packs its texts (PackedTexts) and makes their collation keys as
// bytes in one array (util::PackedSortKeys), while more are added. So little of that work is
// left when the order is asked for, and 200,000 items wait for it in a few bytes each beside
// their texts instead of two strings and a key object each.

#include "catalogue/PackedTexts.h"
#include "util/Collation.h"

#include <QString>

#include <future>
#include <vector>

namespace catalogue {

class SortedList {
public:
    struct Entry {
        QString key;
        qint32 serial = 0;
    };

private:
    // Items added one after another, their texts packed and their keys made.
    struct Block {
        struct Item {
            quint32 text;
            qint32 serial;
        };
        PackedTexts texts;
        std::vector<Item> items;
        util::PackedSortKeys keys;
    };

public:
    // The entries in ascending order. Their texts stay packed in the blocks they were added in
    // (200,000 addresses in about their Latin-1 size, where a string each took three times
    // that); an entry's key is made when it is asked for.
    class Entries {
    public:
        qsizetype size() const { return qsizetype(m_order.size()); }
        bool isEmpty() const { return m_order.empty(); }
        Entry at(qsizetype i) const { return {keyAt(i), serialAt(i)}; }
        QString keyAt(qsizetype i) const { return blockOf(i).texts.text(itemOf(i).text); }
        qint32 serialAt(qsizetype i) const { return itemOf(i).serial; }
        qsizetype keyLengthAt(qsizetype i) const { return blockOf(i).texts.length(itemOf(i).text); }
        // Starts fetching the key's characters, for a use soon after.
        void prefetch(qsizetype i) const { blockOf(i).texts.prefetch(itemOf(i).text); }

    private:
        friend class SortedList;
        struct Ref {
            quint32 block;
            quint32 item;
        };
        const Block& blockOf(qsizetype i) const { return m_blocks[m_order[size_t(i)].block]; }
        const Block::Item& itemOf(qsizetype i) const { return blockOf(i).items[m_order[size_t(i)].item]; }

        std::vector<Block> m_blocks;
        std::vector<Ref> m_order;
    };

    void add(const QString& key, qint32 serial);
    void clear();
    int size() const { return int(m_size); }
    bool isEmpty() const { return m_size == 0; }

    // The entries in ascending order.
    const Entries& sorted();

private:
    static Block makeBlock(std::vector<QString> keys, std::vector<qint32> serials);
    // Hands the items added since the last block to another thread (or packs them here when
    // asked to or when no thread is to be had).
    void handOver(bool here = false);

    qsizetype m_size = 0;
    std::vector<std::future<Block>> m_blocks; // in the order of addition
    std::vector<QString> m_pendingKeys;       // added after the last block
    std::vector<qint32> m_pendingSerials;
    Entries m_entries; // all entries in ascending order once sorted() ran
};

} // namespace catalogue
