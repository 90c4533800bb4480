#pragma once

// An index of the records of a list by some key of theirs (a path, a serial, a number). It is
// an open-addressing hash table with linear probing that holds record numbers only: the list
// tells the hash of a record and whether a record has the key looked for, so the keys are not
// copied. A slot costs 4 bytes and the table is kept between 3/8 and 3/4 full.
//
// Used in two ways: as a first-match index, where a key is inserted only while no record has
// it (`insertFirst`), so `find` gives the first record in list order; and as a multi-index,
// where every record is inserted and `lowest` gives the first of those with the key.

#include <QtGlobal>

#include <cstddef>
#include <vector>

namespace catalogue {

// The hash of a number key (a serial, a record number): a 64-bit finaliser, so that
// consecutive numbers spread over the table.
inline std::size_t numberHash(qint64 number) {
    std::size_t hash = std::size_t(number);
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdull;
    hash ^= hash >> 33;
    hash *= 0xc4ceb9fe1a85ec53ull;
    return hash ^ (hash >> 33);
}

class RecordIndex {
public:
    int size() const { return m_count; }
    void clear() {
        std::vector<quint32>().swap(m_slots);
        m_count = 0;
    }

    // Room for this many records without growing; `hashOf(record)` gives the hash of a record
    // already held.
    template <typename HashOf> void reserve(int records, HashOf&& hashOf) {
        std::size_t capacity = 16;
        while (capacity * 3 < std::size_t(records) * 4)
            capacity *= 2;
        if (capacity > m_slots.size())
            rehash(capacity, hashOf);
    }

    // The record found first among those that have the key (`matches(record)`), or -1.
    template <typename Matches> int find(std::size_t hash, Matches&& matches) const {
        if (m_slots.empty())
            return -1;
        for (std::size_t i = home(hash);; i = next(i)) {
            const quint32 slot = m_slots[i];
            if (slot == 0)
                return -1;
            if (matches(int(slot - 1)))
                return int(slot - 1);
        }
    }

    // The lowest record number among those that have the key, or -1.
    template <typename Matches> int lowest(std::size_t hash, Matches&& matches) const {
        int best = -1;
        if (m_slots.empty())
            return best;
        for (std::size_t i = home(hash); m_slots[i] != 0; i = next(i)) {
            const int record = int(m_slots[i] - 1);
            if ((best < 0 || record < best) && matches(record))
                best = record;
        }
        return best;
    }

    template <typename HashOf> void insert(std::size_t hash, int record, HashOf&& hashOf) {
        if ((std::size_t(m_count) + 1) * 4 > m_slots.size() * 3)
            rehash(m_slots.empty() ? 16 : m_slots.size() * 2, hashOf);
        place(hash, record);
        ++m_count;
    }

    // Inserts the record unless a record with its key is held already.
    template <typename Matches, typename HashOf>
    void insertFirst(std::size_t hash, int record, Matches&& matches, HashOf&& hashOf) {
        if (find(hash, matches) < 0)
            insert(hash, record, hashOf);
    }

    // Removes a record inserted with this hash; the others stay reachable (backward shift).
    template <typename HashOf> void erase(std::size_t hash, int record, HashOf&& hashOf) {
        if (m_slots.empty())
            return;
        std::size_t hole = home(hash);
        while (m_slots[hole] != quint32(record) + 1) {
            if (m_slots[hole] == 0)
                return;
            hole = next(hole);
        }
        for (std::size_t i = next(hole); m_slots[i] != 0; i = next(i)) {
            // A record may move into the hole when the hole lies between its home slot and
            // where it sits now (cyclically).
            const std::size_t want = home(hashOf(int(m_slots[i] - 1)));
            const bool between = hole <= i ? (want <= hole || want > i) : (want <= hole && want > i);
            if (between) {
                m_slots[hole] = m_slots[i];
                hole = i;
            }
        }
        m_slots[hole] = 0;
        --m_count;
    }

private:
    std::size_t home(std::size_t hash) const { return hash & (m_slots.size() - 1); }
    std::size_t next(std::size_t i) const { return (i + 1) & (m_slots.size() - 1); }

    void place(std::size_t hash, int record) {
        std::size_t i = home(hash);
        while (m_slots[i] != 0)
            i = next(i);
        m_slots[i] = quint32(record) + 1;
    }

    // Rebuilds the table with this many slots (a power of two). Neither kind of use depends on
    // where a record sits within its cluster.
    template <typename HashOf> void rehash(std::size_t capacity, HashOf&& hashOf) {
        std::vector<quint32> old(capacity, 0);
        old.swap(m_slots);
        for (quint32 slot : old)
            if (slot != 0)
                place(hashOf(int(slot - 1)), int(slot - 1));
    }

    std::vector<quint32> m_slots; // record number + 1; 0 is an empty slot
    int m_count = 0;
};

} // namespace catalogue
