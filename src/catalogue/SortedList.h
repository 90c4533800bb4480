#pragma once

// The hidden sorted list the assembly uses as its sorting engine: pairs (key text, serial) kept
// in the order of a sorted list box on a Japanese system. Keys compare with the list-box
// collation (util/Collation.h: case-insensitive ja_JP), texts the collation holds equal by
// their exact text, and identical keys keep the order they were added in; duplicates are kept.
//
// Items are collected and sorted once when the sorted order is first asked for: O(n log n)
// with one collation key per item. The keys of the items added so far are made on another
// thread a block at a time while more are added, so that little of that work is left when
// the order is asked for.

#include <QCollatorSortKey>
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
    int size() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }

    // The entries in ascending order.
    const QList<Entry>& sorted();

private:
    // Starts making the keys of the entries from m_keyedUpTo on.
    void keyAhead();

    QList<Entry> m_entries;
    bool m_sorted = true;
    std::vector<std::future<std::vector<QCollatorSortKey>>> m_keysAhead; // in entry order
    qsizetype m_keyedUpTo = 0; // entries below this one have their keys on the way
};

} // namespace catalogue
