#pragma once

// The order in which a sorted list box lists many texts (util/Collation.h), ties kept in the
// texts' own order, worked out on several threads at once.

#include <QStringView>

#include <vector>

namespace util {

// The indexes of `texts` in list-box order: by the collator's sort key, then by the exact text
// (UTF-16 code units), then by index: the order of a stable sort by the first two. The texts are
// only read, by several threads. Costs the keys of every text, each with a copy of its text, and
// n log n comparisons, most of them of the keys' first 16 bytes held beside the index.
std::vector<quint32> listBoxOrder(const std::vector<QStringView>& texts);

} // namespace util
