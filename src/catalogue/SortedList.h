#pragma once

// The hidden sorted list the assembly uses as its sorting engine: pairs (key text, serial) kept
// in the order of a sorted list box on a Japanese system. Keys compare with the list-box
// collation (util/Collation.h: case-insensitive ja_JP), texts the collation holds equal by
// their exact text, and identical keys keep the order they were added in; duplicates are kept.
//
// Items are collected and sorted once when the sorted order is first asked for: O(n log n)
// with one collation key per item.

#include <QList>
#include <QString>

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
    QList<Entry> m_entries;
    bool m_sorted = true;
};

} // namespace catalogue
