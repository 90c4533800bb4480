#include "catalogue/SortedList.h"

#include "util/FreeStorage.h"
#include "util/ParallelSort.h"

#include <QAnyStringView>

#include <numeric>
#include <string_view>
#include <system_error>

namespace catalogue {

namespace {
// Items whose texts are packed and keys made together on another thread.
constexpr size_t BlockSize = 16384;
// The items left over when the order is asked for are keyed in blocks this large at once.
constexpr size_t RestBlockSize = 4096;
} // namespace

SortedList::Block SortedList::makeBlock(std::vector<QString> keys, std::vector<qint32> serials) {
    Block block;
    util::ListBoxKeyMaker maker;
    qsizetype chars = 0;
    for (const QString& key : keys)
        chars += key.size();
    block.items.reserve(keys.size());
    block.keys.reserve(qsizetype(keys.size()), chars + chars / 4 + 8 * qsizetype(keys.size()));
    for (size_t i = 0; i < keys.size(); ++i) {
        block.items.push_back({block.texts.add(keys[i]), serials[i]});
        maker.append(keys[i], block.keys);
        keys[i] = QString(); // the text now stands packed in the block
    }
    block.keys.shrinkToFit();
    return block;
}

void SortedList::handOver(bool here) {
    if (m_pendingKeys.empty())
        return;
    std::vector<QString> keys = std::move(m_pendingKeys);
    std::vector<qint32> serials = std::move(m_pendingSerials);
    util::freeStorage(m_pendingKeys);
    util::freeStorage(m_pendingSerials);
    if (!here) {
        try {
            m_blocks.push_back(
                std::async(std::launch::async, [keys = std::move(keys), serials = std::move(serials)]() mutable {
                    return makeBlock(std::move(keys), std::move(serials));
                }));
            return;
        } catch (const std::system_error&) {
            // No thread to be had: the block is made here.
        }
    }
    std::promise<Block> made;
    made.set_value(makeBlock(std::move(keys), std::move(serials)));
    m_blocks.push_back(made.get_future());
}

void SortedList::add(const QString& key, qint32 serial) {
    if (!m_entries.isEmpty()) {
        // Added to after a sort: the sorted entries come first, in their sorted order, as if
        // they had been added so.
        QList<Entry> entries = std::move(m_entries);
        m_entries = {};
        m_size = 0;
        for (Entry& e : entries) {
            add(e.key, e.serial);
            e.key = QString();
        }
    }
    m_pendingKeys.push_back(key);
    m_pendingSerials.push_back(serial);
    ++m_size;
    if (m_pendingKeys.size() >= BlockSize)
        handOver();
}

void SortedList::clear() {
    // Gives the memory back too: the list is emptied after each use and kept for the next.
    m_blocks.clear();
    util::freeStorage(m_pendingKeys);
    util::freeStorage(m_pendingSerials);
    m_entries = {};
    m_size = 0;
}

const QList<SortedList::Entry>& SortedList::sorted() {
    if (m_blocks.empty() && m_pendingKeys.empty())
        return m_entries;
    // The rest is keyed a few blocks at a time on other threads as well; a short list alone
    // is not worth a thread.
    const bool here = m_blocks.empty() && m_pendingKeys.size() <= RestBlockSize;
    std::vector<QString> rest = std::move(m_pendingKeys);
    const std::vector<qint32> restSerials = std::move(m_pendingSerials);
    for (size_t from = 0; from < rest.size(); from += RestBlockSize) {
        const size_t to = std::min(from + RestBlockSize, rest.size());
        m_pendingKeys.assign(std::make_move_iterator(rest.begin() + qsizetype(from)),
                             std::make_move_iterator(rest.begin() + qsizetype(to)));
        m_pendingSerials.assign(restSerials.begin() + qsizetype(from), restSerials.begin() + qsizetype(to));
        handOver(here);
    }
    util::freeStorage(rest);
    std::vector<Block> blocks;
    blocks.reserve(m_blocks.size());
    for (std::future<Block>& block : m_blocks)
        blocks.push_back(block.get());
    m_blocks.clear();
    util::freeStorage(m_pendingKeys);
    util::freeStorage(m_pendingSerials);

    struct Ref {
        std::string_view key;
        quint32 block;
        quint32 item;
    };
    std::vector<Ref> refs;
    refs.reserve(size_t(m_size));
    for (size_t b = 0; b < blocks.size(); ++b)
        for (size_t i = 0; i < blocks[b].items.size(); ++i)
            refs.push_back({blocks[b].keys.at(qsizetype(i)), quint32(b), quint32(i)});
    // Ties are broken down to the insertion order, so the order is the same however the work
    // is split.
    std::vector<int> order(refs.size());
    std::iota(order.begin(), order.end(), 0);
    const auto textOf = [&blocks](const Ref& r) {
        const Block& b = blocks[r.block];
        return b.texts.view(b.items[r.item].text);
    };
    util::stableSortInParallel(order, [&](int a, int b) {
        const int loose = util::compareSortKeys(refs[size_t(a)].key, refs[size_t(b)].key);
        if (loose != 0)
            return loose < 0;
        const int exact = QAnyStringView::compare(textOf(refs[size_t(a)]), textOf(refs[size_t(b)]), Qt::CaseSensitive);
        if (exact != 0)
            return exact < 0;
        return a < b;
    });
    // The keys have done their work: their room goes before the strings are made.
    for (Ref& r : refs)
        r.key = {};
    for (Block& b : blocks)
        b.keys = {};
    QList<Entry> out;
    out.reserve(qsizetype(order.size()));
    for (int i : order) {
        const Ref& r = refs[size_t(i)];
        const Block& b = blocks[r.block];
        out.append(Entry{b.texts.text(b.items[r.item].text), b.items[r.item].serial});
    }
    m_entries = std::move(out);
    return m_entries;
}

} // namespace catalogue
