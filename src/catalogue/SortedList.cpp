#include "catalogue/SortedList.h"

#include "util/Collation.h"
#include "util/ParallelSort.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace catalogue {

void SortedList::add(const QString& key, qint32 serial) {
    m_entries.append(Entry{key, serial});
    m_sorted = m_entries.size() < 2;
}

void SortedList::clear() {
    m_entries = {}; // its room too: the list serves one assembly at a time
    m_sorted = true;
}

const QList<SortedList::Entry>& SortedList::sorted() {
    if (m_sorted)
        return m_entries;
    // The keys are made and sorted on a few threads; ties are broken down to the insertion
    // order, so the order is the same however the work is split.
    std::vector<QString> texts;
    texts.reserve(m_entries.size());
    for (const Entry& e : m_entries)
        texts.push_back(e.key);
    const std::vector<QCollatorSortKey> keys = util::listBoxSortKeys(texts);
    std::vector<int> order(m_entries.size());
    std::iota(order.begin(), order.end(), 0);
    util::stableSortInParallel(order, [&](int a, int b) {
        const int loose = keys[a].compare(keys[b]);
        if (loose != 0)
            return loose < 0;
        const int exact = QString::compare(texts[a], texts[b], Qt::CaseSensitive);
        if (exact != 0)
            return exact < 0;
        return a < b;
    });
    QList<Entry> out;
    out.reserve(m_entries.size());
    for (int i : order)
        out.append(std::move(m_entries[i]));
    m_entries = std::move(out);
    m_sorted = true;
    return m_entries;
}

} // namespace catalogue
