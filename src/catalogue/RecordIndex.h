#pragma once

// An open-addressing hash table of record numbers, for the indexes that find a record by a text
// the record itself holds. It keeps no keys: a probe asks its owner whether the record in a slot
// has the key looked for, and growing or erasing asks for the hash of a stored record. So an
// index costs about 6 bytes per record (4-byte slots, at most 70% full) instead of a key copy
// and a hash node per record.
//
// Linear probing; a slot's home is the hash scaled to the table size, so any size will do and
// the table grows by half when full. Erasing shifts the rest of the run back, leaving no
// tombstones.

#include <QtGlobal>

#include <cstddef>
#include <vector>

namespace catalogue {

class RecordIndex {
public:
    static constexpr quint32 None = 0xFFFFFFFFu;

    qsizetype size() const { return m_size; }
    void clear() {
        m_slots = {};
        m_size = 0;
    }

    // The slot of the first record in the probe run of this hash for which matches (record) is
    // true, or -1.
    template <typename Matches> qsizetype find(std::size_t hash, Matches&& matches) const {
        if (m_slots.empty())
            return -1;
        for (qsizetype s = home(hash);; s = next(s)) {
            const quint32 record = m_slots[size_t(s)];
            if (record == None)
                return -1;
            if (matches(record))
                return s;
        }
    }
    // The lowest record in the probe run of this hash for which matches (record) is true, or
    // None: where several records share a key, the first of them in list order.
    template <typename Matches> quint32 lowest(std::size_t hash, Matches&& matches) const {
        quint32 best = None;
        if (m_slots.empty())
            return best;
        for (qsizetype s = home(hash); m_slots[size_t(s)] != None; s = next(s)) {
            const quint32 record = m_slots[size_t(s)];
            if (record < best && matches(record))
                best = record;
        }
        return best;
    }
    quint32 at(qsizetype slot) const { return m_slots[size_t(slot)]; }
    void replace(qsizetype slot, quint32 record) { m_slots[size_t(slot)] = record; }

    // Adds a record whose key the table does not hold yet. hashOf (record) gives the hash of a
    // stored record when the table grows.
    template <typename HashOf> void insert(std::size_t hash, quint32 record, HashOf&& hashOf) {
        if ((m_size + 1) * 10 > qsizetype(m_slots.size()) * 7)
            grow(qMax<qsizetype>(16, (m_size + 1) * 3 / 2 * 10 / 7), hashOf);
        place(hash, record);
        ++m_size;
    }

    // Removes the record in a slot found by find().
    template <typename HashOf> void erase(qsizetype slot, HashOf&& hashOf) {
        qsizetype hole = slot;
        for (qsizetype s = next(slot);; s = next(s)) {
            const quint32 record = m_slots[size_t(s)];
            if (record == None)
                break;
            // A record stays where it is when its home lies cyclically after the hole and no
            // later than its slot; otherwise it moves into the hole.
            const qsizetype h = home(hashOf(record));
            const bool stays = hole <= s ? (hole < h && h <= s) : (hole < h || h <= s);
            if (stays)
                continue;
            m_slots[size_t(hole)] = record;
            hole = s;
        }
        m_slots[size_t(hole)] = None;
        --m_size;
    }

    // Makes room for this many records without growing again.
    template <typename HashOf> void reserve(qsizetype records, HashOf&& hashOf) {
        const qsizetype wanted = records * 10 / 7 + 1;
        if (wanted > qsizetype(m_slots.size()))
            grow(wanted, hashOf);
    }

private:
    qsizetype home(std::size_t hash) const {
        return qsizetype((quint64(quint32(quint64(hash) >> 32)) * quint64(m_slots.size())) >> 32);
    }
    qsizetype next(qsizetype s) const { return s + 1 == qsizetype(m_slots.size()) ? 0 : s + 1; }
    void place(std::size_t hash, quint32 record) {
        qsizetype s = home(hash);
        while (m_slots[size_t(s)] != None)
            s = next(s);
        m_slots[size_t(s)] = record;
    }
    template <typename HashOf> void grow(qsizetype count, HashOf&& hashOf) {
        std::vector<quint32> old(size_t(count), None);
        old.swap(m_slots);
        for (quint32 record : old)
            if (record != None)
                place(hashOf(record), record);
    }

    std::vector<quint32> m_slots;
    qsizetype m_size = 0;
};

} // namespace catalogue
