#pragma once

// Hash indexes that answer "first record with this key", as a forward search of the stored
// text would: a key keeps the index it was first inserted with.

#include <QHash>

namespace catalogue {

template <typename Key> void insertFirst(QHash<Key, int>& hash, const Key& key, int index) {
    auto it = hash.find(key);
    if (it == hash.end())
        hash.insert(key, index);
}

} // namespace catalogue
