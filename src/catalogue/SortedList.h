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

#include <QList>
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

    void add(const QString& key, qint32 serial);
    void clear();
    int size() const { return int(m_size); }
    bool isEmpty() const { return m_size == 0; }

    // The entries in ascending order.
    const QList<Entry>& sorted();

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
    static Block makeBlock(std::vector<QString> keys, std::vector<qint32> serials);
    // Hands the items added since the last block to another thread (or packs them here when
    // asked to or when no thread is to be had).
    void handOver(bool here = false);

    qsizetype m_size = 0;
    std::vector<std::future<Block>> m_blocks; // in the order of addition
    std::vector<QString> m_pendingKeys;       // added after the last block
    std::vector<qint32> m_pendingSerials;
    QList<Entry> m_entries; // all entries in ascending order once sorted() ran
};

} // namespace catalogue
