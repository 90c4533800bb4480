#pragma once

// An index from a text to the first row (by row id) whose address begins with it in a certain
// way, for the level tree's common-prefix rule. Its keys are beginnings of addresses the owner
// keeps in its own text: a key is stored as the place of an address and a length, so that the
// index copies no text and allocates no node per key. The slots are a RecordIndex over key
// numbers; a probe compares the text only where a slot's hash byte agrees.
//
// The keys of one address are all its beginnings up to some characters: their hashes come from
// one running hash over the address (PrefixHash), so entering every key of an address costs one
// pass over it, however many keys it brings.

#include "catalogue/RecordIndex.h"
#include "util/FreeStorage.h"

#include <QStringView>

#include <cstddef>
#include <vector>

namespace catalogue {

// A hash over UTF-16 code units that is carried along a text unit by unit: the hash of any
// beginning of the text is at hand when the pass reaches its end.
class PrefixHash {
public:
    void add(char16_t unit) { m_state = (m_state ^ unit) * 0x100000001B3ull; }
    // The hash of the units added so far, `length` of them.
    std::size_t result(qsizetype length) const {
        return spreadHash(m_state ^ (quint64(length) * 0x9E3779B97F4A7C15ull));
    }
    static std::size_t of(QStringView text) {
        PrefixHash h;
        for (QChar c : text)
            h.add(c.unicode());
        return h.result(text.size());
    }

private:
    quint64 m_state = 0xcbf29ce484222325ull;
};

class PrefixIndex {
public:
    static constexpr int None = -1;

    void clear() {
        m_index.clear();
        util::freeStorage(m_keys);
    }
    qsizetype size() const { return qsizetype(m_keys.size()); }

    // The row a key leads to, or None. textAt (place, length) gives the owner's text at a place
    // it entered.
    template <typename TextAt> int find(QStringView key, std::size_t hash, TextAt&& textAt) const {
        const qsizetype slot = m_index.find(hash, [&](quint32 k) { return matches(m_keys[k], key, textAt); });
        return slot < 0 ? None : m_keys[m_index.at(slot)].row;
    }

    // Starts fetching what a find or enter of this hash reads first.
    void prefetch(std::size_t hash) const { m_index.prefetch(hash); }

    // Enters `key`, the first key.size() characters of the owner's text at `place`, for `row`.
    // A key held already keeps its row unless takeOver (its row) says the new row comes first.
    template <typename TextAt, typename TakeOver>
    void enter(QStringView key, std::size_t hash, quint32 place, int row, TextAt&& textAt, TakeOver&& takeOver) {
        const qsizetype slot = m_index.find(hash, [&](quint32 k) { return matches(m_keys[k], key, textAt); });
        if (slot >= 0) {
            Key& held = m_keys[m_index.at(slot)];
            if (takeOver(held.row))
                held.row = row;
            return;
        }
        const auto number = quint32(m_keys.size());
        m_keys.push_back(Key{place, quint32(key.size()), row});
        m_index.insert(hash, number,
                       [&](quint32 k) { return PrefixHash::of(textAt(m_keys[k].place, m_keys[k].length)); });
    }

    // Room for this many keys without growing.
    template <typename TextAt> void reserve(qsizetype keys, TextAt&& textAt) {
        m_keys.reserve(size_t(keys));
        m_index.reserve(keys, [&](quint32 k) { return PrefixHash::of(textAt(m_keys[k].place, m_keys[k].length)); });
    }

private:
    struct Key {
        quint32 place;  // where the owner's text holds the key's characters
        quint32 length; // in characters
        int row;
    };
    template <typename TextAt> static bool matches(const Key& k, QStringView key, TextAt& textAt) {
        return k.length == quint32(key.size()) && textAt(k.place, qsizetype(k.length)) == key;
    }

    RecordIndex m_index;
    std::vector<Key> m_keys;
};

} // namespace catalogue
