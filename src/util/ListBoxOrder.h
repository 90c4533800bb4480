#pragma once

// The order in which a sorted list box lists many texts (util/Collation.h), ties kept in the
// texts' own order, worked out on several threads at once.

#include <QStringView>

#include <vector>

namespace util {

enum class SortDirection { Ascending, Descending };

// The indexes of `texts` in list-box order: by the collator's sort key, then by the exact text
// (UTF-16 code units), then by index. Descending reverses the keys and the texts but keeps equal
// texts in their order, as a stable sort by the reversed comparison does. The texts are only
// read, by several threads. Costs the keys of every text, each with a copy of its text, and
// n log n comparisons, most of them of the keys' first 16 bytes held beside the index.
std::vector<quint32> listBoxOrder(const std::vector<QStringView>& texts, SortDirection direction);

} // namespace util
