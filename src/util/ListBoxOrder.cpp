#include "util/ListBoxOrder.h"

#include "util/Collation.h"
#include "util/Parallel.h"
#include "util/ParallelSort.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <thread>

namespace util {

namespace {

constexpr int MaxThreads = 8;

// One text to sort: the first 16 bytes of its key (ListBoxKeyMaker::appendWithText, which
// holds the exact text too) as two big-endian numbers, zero bytes after a shorter key, the
// rest of the key and its length, and the text's index.
struct Element {
    quint64 head0 = 0;
    quint64 head1 = 0;
    const char* key = nullptr;
    quint32 size = 0;
    quint32 index = 0;
};

constexpr size_t HeadSize = 16;

Element elementOf(std::string_view key, quint32 index) {
    char head[HeadSize] = {};
    std::memcpy(head, key.data(), std::min(key.size(), HeadSize));
    return Element{qFromBigEndian<quint64>(head), qFromBigEndian<quint64>(head + 8), key.data(), quint32(key.size()),
                   index};
}

std::string_view tailOf(const Element& e) {
    return e.size > HeadSize ? std::string_view(e.key + HeadSize, e.size - HeadSize) : std::string_view();
}

// The keys' bytes in order, a key that is the start of another first. Equal heads leave the
// tails to decide, and where those are alike too (both empty) the lengths.
int compareKeys(const Element& a, const Element& b) {
    if (a.head0 != b.head0)
        return a.head0 < b.head0 ? -1 : 1;
    if (a.head1 != b.head1)
        return a.head1 < b.head1 ? -1 : 1;
    if (const int r = compareSortKeys(tailOf(a), tailOf(b)); r != 0)
        return r;
    return a.size < b.size ? -1 : (a.size > b.size ? 1 : 0);
}

} // namespace

std::vector<quint32> listBoxOrder(const std::vector<QStringView>& texts) {
    // Each worker keys one stretch of the texts with a collator of its own; the elements point
    // into the worker's block of keys, which stays until the sort is done. The exact texts are
    // part of the keys, so a comparison reads no text.
    constexpr size_t PerWorkerAtLeast = 4096;
    const size_t count = texts.size();
    const size_t workers = std::clamp<size_t>(
        count / PerWorkerAtLeast, 1, std::min<size_t>(MaxThreads, std::max(1u, std::thread::hardware_concurrency())));
    std::vector<PackedSortKeys> blocks(workers);
    std::vector<Element> elements(count);
    runInParallel(qsizetype(workers), int(workers), [&](qsizetype w) {
        const size_t from = count * size_t(w) / workers;
        const size_t to = count * (size_t(w) + 1) / workers;
        ListBoxKeyMaker maker;
        PackedSortKeys& block = blocks[size_t(w)];
        qsizetype characters = 0;
        for (size_t i = from; i < to; ++i)
            characters += texts[i].size();
        block.reserve(qsizetype(to - from), characters * 5 + qsizetype(to - from) * 10);
        for (size_t i = from; i < to; ++i)
            maker.appendWithText(texts[i], block);
        for (size_t i = from; i < to; ++i)
            elements[i] = elementOf(block.at(qsizetype(i - from)), quint32(i));
    });
    sortInParallel(
        elements,
        [](const Element& a, const Element& b) {
            if (const int r = compareKeys(a, b); r != 0)
                return r < 0;
            return a.index < b.index;
        },
        MaxThreads);
    std::vector<quint32> order;
    order.reserve(count);
    for (const Element& e : elements)
        order.push_back(e.index);
    return order;
}

} // namespace util
