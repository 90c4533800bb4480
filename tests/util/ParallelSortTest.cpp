// Sorting on several threads gives exactly the order of one stable sort, ties included.

#include "util/Collation.h"
#include "util/ParallelSort.h"

#include <QString>
#include <gtest/gtest.h>

#include <random>

namespace {

struct Item {
    int key;
    int seq; // position before sorting: shows whether equal keys kept their order
    bool operator==(const Item&) const = default;
};

} // namespace

TEST(ParallelSort, givesTheOrderOfOneStableSort) {
    struct Case {
        const char* name;
        int count;
        int distinctKeys;
    };
    // Below one worker's share, a few runs, many runs with long stretches of ties, no ties.
    const Case cases[] = {{"short", 1000, 10}, {"two runs", 20000, 50}, {"four runs", 100003, 3}, {"distinct", 50000, 1 << 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 random(7);
        std::vector<Item> items;
        for (int i = 0; i < c.count; ++i)
            items.push_back({int(random() % unsigned(c.distinctKeys)), i});
        std::vector<Item> expected = items;
        const auto less = [](const Item& a, const Item& b) { return a.key < b.key; };
        std::stable_sort(expected.begin(), expected.end(), less);
        util::stableSortInParallel(items, less);
        EXPECT_TRUE(items == expected);
    }
}

TEST(ListBoxCollation, keysOfManyTextsOrderAsOneByOne) {
    // Enough texts for several workers, each with its own collator.
    std::vector<QString> texts;
    const QStringList words = {"abc", "ABC", "ａｂｃ", "あいう", "アイウ", "ｱｲｳ", "zeta", "日記", "Zeta"};
    for (int i = 0; i < 20000; ++i)
        texts.push_back(words.at(i % words.size()) + QString::number(i % 7));
    const std::vector<QCollatorSortKey> keys = util::listBoxSortKeys(texts);
    ASSERT_EQ(keys.size(), texts.size());
    for (size_t i = 1; i < texts.size(); i += 97) {
        const int expected = util::compareListBoxLoose(texts[i - 1], texts[i]);
        const int got = keys[i - 1].compare(keys[i]);
        EXPECT_EQ(got < 0 ? -1 : (got > 0 ? 1 : 0), expected) << qPrintable(texts[i - 1] + " / " + texts[i]);
    }
}
