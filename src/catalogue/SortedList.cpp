#include "catalogue/SortedList.h"

#include "util/Collation.h"
#include "util/ParallelSort.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace catalogue {

namespace {
// Entries whose keys are made together on another thread.
constexpr qsizetype KeyBlock = 16384;
} // namespace

void SortedList::add(const QString& key, qint32 serial) {
    m_entries.append(Entry{key, serial});
    m_sorted = m_entries.size() < 2;
    if (m_entries.size() - m_keyedUpTo >= KeyBlock)
        keyAhead();
}

void SortedList::keyAhead() {
    std::vector<QString> texts;
    texts.reserve(size_t(m_entries.size() - m_keyedUpTo));
    for (qsizetype i = m_keyedUpTo; i < m_entries.size(); ++i)
        texts.push_back(m_entries.at(i).key);
    try {
        m_keysAhead.push_back(
            std::async(std::launch::async, [texts = std::move(texts)] { return util::listBoxSortKeysHere(texts); }));
        m_keyedUpTo = m_entries.size();
    } catch (const std::system_error&) {
        // No thread to be had: these keys are made with the rest when the order is asked for.
    }
}

void SortedList::clear() {
    // Gives the memory back too: the list is emptied after each use and kept for the next.
    m_entries = {};
    m_keysAhead.clear();
    m_keyedUpTo = 0;
    m_sorted = true;
}

const QList<SortedList::Entry>& SortedList::sorted() {
    if (m_sorted)
        return m_entries;
    // The keys not made ahead are made on a few threads, and the sort runs on a few; ties are
    // broken down to the insertion order, so the order is the same however the work is split.
    std::vector<QString> texts;
    texts.reserve(m_entries.size());
    for (const Entry& e : m_entries)
        texts.push_back(e.key);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(texts.size());
    for (std::future<std::vector<QCollatorSortKey>>& block : m_keysAhead) {
        for (QCollatorSortKey& key : block.get())
            keys.push_back(std::move(key));
    }
    m_keysAhead.clear();
    const std::vector<QString> rest(texts.begin() + qsizetype(keys.size()), texts.end());
    for (QCollatorSortKey& key : util::listBoxSortKeys(rest))
        keys.push_back(std::move(key));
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
    m_keyedUpTo = 0; // the entries moved: the keys of a later sort are made afresh
    m_sorted = true;
    return m_entries;
}

} // namespace catalogue
