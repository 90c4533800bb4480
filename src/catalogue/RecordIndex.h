#pragma once

// An open-addressing hash table of record numbers, for the indexes that find a record by a text
// the record itself holds. It keeps no keys: a probe asks its owner whether the record in a slot
// has the key looked for, and growing or erasing asks for the hash of a stored record. Beside
// each slot one byte of its record's hash, in the same group of eight slots, lets a probe pass
// most other records without reading their texts. So an index costs about 7 to 9 bytes per
// record (5 bytes a slot, at most 70% full) instead of a key copy and a hash node per record.
//
// Linear probing; a slot's home is the hash scaled to the table size, so any size will do and
// the table grows by half when full. Erasing shifts the rest of the run back, leaving no
// tombstones.

#include "util/FreeStorage.h"

#include <QtGlobal>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <vector>

namespace catalogue {

// A 64-bit finaliser: every bit of the value reaches the high bits, which place a record in a
// RecordIndex, and the low byte, which its slot keeps beside it.
inline std::size_t spreadHash(quint64 x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ull;
    x ^= x >> 33;
    return std::size_t(x);
}

class RecordIndex {
public:
    static constexpr quint32 None = 0xFFFFFFFFu;

    qsizetype size() const { return m_size; }
    void clear() {
        util::freeStorage(m_groups);
        m_capacity = 0;
        m_size = 0;
    }

    // The slot of the first record in the probe run of this hash for which matches (record) is
    // true, or -1.
    template <typename Matches> qsizetype find(std::size_t hash, Matches&& matches) const {
        if (m_capacity == 0)
            return -1;
        const quint8 t = tag(hash);
        for (qsizetype s = home(hash);; s = next(s)) {
            const quint32 record = recordAt(s);
            if (record == None)
                return -1;
            if (tagAt(s) == t && matches(record))
                return s;
        }
    }
    // The lowest record in the probe run of this hash for which matches (record) is true, or
    // None: where several records share a key, the first of them in list order.
    template <typename Matches> quint32 lowest(std::size_t hash, Matches&& matches) const {
        quint32 best = None;
        if (m_capacity == 0)
            return best;
        const quint8 t = tag(hash);
        for (qsizetype s = home(hash); recordAt(s) != None; s = next(s)) {
            const quint32 record = recordAt(s);
            if (record < best && tagAt(s) == t && matches(record))
                best = record;
        }
        return best;
    }
    quint32 at(qsizetype slot) const { return recordAt(slot); }
    // Starts fetching the slots a probe of this hash reads first, so that several probes made one
    // after another wait on memory together rather than each in turn.
    void prefetch(std::size_t hash) const {
        if (m_capacity > 0)
            __builtin_prefetch(&m_groups[size_t(home(hash) / GroupSize)]);
    }
    // The record a probe of this hash would compare first (the first slot of its run with the
    // hash's tag), or None: its texts can be fetched ahead of the probe.
    quint32 firstCandidate(std::size_t hash) const {
        if (m_capacity == 0)
            return None;
        const quint8 t = tag(hash);
        for (qsizetype s = home(hash); recordAt(s) != None; s = next(s))
            if (tagAt(s) == t)
                return recordAt(s);
        return None;
    }
    // Puts another record with the same key in a slot.
    void replace(qsizetype slot, quint32 record) { recordAt(slot) = record; }

    // Adds a record whose key the table does not hold yet. hashOf (record) gives the hash of a
    // stored record when the table grows.
    template <typename HashOf> void insert(std::size_t hash, quint32 record, HashOf&& hashOf) {
        if ((m_size + 1) * 10 > m_capacity * 7)
            grow(qMax<qsizetype>(16, (m_size + 1) * 3 / 2 * 10 / 7), hashOf);
        place(hash, record);
        ++m_size;
    }

    // Removes the record in a slot found by find().
    template <typename HashOf> void erase(qsizetype slot, HashOf&& hashOf) {
        qsizetype hole = slot;
        for (qsizetype s = next(slot);; s = next(s)) {
            const quint32 record = recordAt(s);
            if (record == None)
                break;
            // A record stays where it is when its home lies cyclically after the hole and no
            // later than its slot; otherwise it moves into the hole.
            const qsizetype h = home(hashOf(record));
            const bool stays = hole <= s ? (hole < h && h <= s) : (hole < h || h <= s);
            if (stays)
                continue;
            recordAt(hole) = record;
            tagAt(hole) = tagAt(s);
            hole = s;
        }
        recordAt(hole) = None;
        --m_size;
    }

    // Makes room for this many records without growing again.
    template <typename HashOf> void reserve(qsizetype records, HashOf&& hashOf) {
        const qsizetype wanted = records * 10 / 7 + 1;
        if (wanted > m_capacity)
            grow(wanted, hashOf);
    }

private:
    qsizetype home(std::size_t hash) const {
        return qsizetype((quint64(quint32(quint64(hash) >> 32)) * quint64(m_capacity)) >> 32);
    }
    static quint8 tag(std::size_t hash) { return quint8(hash); } // the home takes the high bits
    qsizetype next(qsizetype s) const { return s + 1 == m_capacity ? 0 : s + 1; }
    void place(std::size_t hash, quint32 record) {
        qsizetype s = home(hash);
        while (recordAt(s) != None)
            s = next(s);
        recordAt(s) = record;
        tagAt(s) = tag(hash);
    }
    template <typename HashOf> void grow(qsizetype count, HashOf&& hashOf) {
        // The records are hashed again in their own order, so that their texts are read one
        // after another rather than all over the memory. A record number stands in a table at
        // most once, so marking the held ones in a bitmap puts them in order in one pass.
        quint32 highest = 0;
        for (const Group& g : m_groups)
            for (quint32 record : g.records)
                if (record != None)
                    highest = std::max(highest, record);
        std::vector<quint64> held(m_size > 0 ? size_t(highest) / 64 + 1 : 0);
        for (const Group& g : m_groups)
            for (quint32 record : g.records)
                if (record != None)
                    held[record / 64] |= quint64(1) << (record % 64);
        m_groups.assign(size_t((count + GroupSize - 1) / GroupSize), Group{});
        m_capacity = qsizetype(m_groups.size()) * GroupSize;
        [[maybe_unused]] qsizetype placed = 0;
        for (size_t w = 0; w < held.size(); ++w)
            for (quint64 bits = held[w]; bits != 0; bits &= bits - 1) {
                const quint32 record = quint32(w * 64 + size_t(std::countr_zero(bits)));
                place(hashOf(record), record);
                ++placed;
            }
        Q_ASSERT(placed == m_size);
    }

    // Slots in groups of eight, their tags first, so that a probe reads one place.
    static constexpr int GroupSize = 8;
    struct Group {
        quint8 tags[GroupSize] = {};
        quint32 records[GroupSize] = {None, None, None, None, None, None, None, None};
    };
    quint32& recordAt(qsizetype s) { return m_groups[size_t(s / GroupSize)].records[s % GroupSize]; }
    quint32 recordAt(qsizetype s) const { return m_groups[size_t(s / GroupSize)].records[s % GroupSize]; }
    quint8& tagAt(qsizetype s) { return m_groups[size_t(s / GroupSize)].tags[s % GroupSize]; }
    quint8 tagAt(qsizetype s) const { return m_groups[size_t(s / GroupSize)].tags[s % GroupSize]; }

    std::vector<Group> m_groups;
    qsizetype m_capacity = 0;
    qsizetype m_size = 0;
};

} // namespace catalogue
