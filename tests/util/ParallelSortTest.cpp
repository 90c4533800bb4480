// Sorting on several threads gives exactly the order of one stable sort, ties included.

#include "util/Collation.h"
#include "util/ParallelSort.h"

#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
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
    const Case cases[] = {
        {"short", 1000, 10}, {"two runs", 20000, 50}, {"four runs", 100003, 3}, {"distinct", 50000, 1 << 30}};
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

TEST(ParallelSort, sortOfDistinctElementsGivesTheOneOrder) {
    struct Case {
        const char* name;
        int count;
        int threads;
    };
    // One run, two, an odd count of runs (a run left over in a round), many; long stretches of
    // equal keys told apart by place only.
    const Case cases[] = {
        {"one run", 5000, 8}, {"two runs", 40000, 2}, {"three runs", 60001, 3}, {"eight runs", 300007, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 random(5);
        std::vector<Item> items;
        for (int i = 0; i < c.count; ++i)
            items.push_back({int(random() % 97u), i});
        std::shuffle(items.begin(), items.end(), random);
        const auto less = [](const Item& a, const Item& b) { return a.key != b.key ? a.key < b.key : a.seq < b.seq; };
        std::vector<Item> expected = items;
        std::sort(expected.begin(), expected.end(), less);
        util::sortInParallel(items, less, c.threads);
        EXPECT_TRUE(items == expected);
    }
}

TEST(ListBoxCollation, keysOfManyTextsOrderAsOneByOne) {
    // Enough texts for several workers, each with its own collator.
    std::vector<QString> texts;
    const QStringList words = {"abc", "ABC", "ａｂｃ", "あいう", "アイウ", "ｱｲｳ", "zeta", "日記", "Zeta"};
    for (int i = 0; i < 20000; ++i)
        texts.push_back(words.at(i % words.size()) + QString::number(i % 7));
    const util::PackedSortKeys keys = util::listBoxSortKeys(texts);
    ASSERT_EQ(keys.size(), qsizetype(texts.size()));
    for (size_t i = 1; i < texts.size(); i += 97) {
        const int expected = util::compareListBoxLoose(texts[i - 1], texts[i]);
        const int got = util::compareSortKeys(keys.at(qsizetype(i - 1)), keys.at(qsizetype(i)));
        EXPECT_EQ(got < 0 ? -1 : (got > 0 ? 1 : 0), expected) << qPrintable(texts[i - 1] + " / " + texts[i]);
    }
    // Each worker keys a stretch of its own: joined, every key is the one a single maker makes.
    util::ListBoxKeyMaker maker;
    util::PackedSortKeys single;
    for (const QString& text : texts)
        maker.append(text, single);
    for (size_t i = 0; i < texts.size(); ++i)
        ASSERT_EQ(keys.at(qsizetype(i)), single.at(qsizetype(i))) << i;
}

TEST(ListBoxCollation, packedKeysOrderEveryPairAsTheCollatorsKeys) {
    // Widths, kana forms, voiced marks, case, accents, digits, punctuation, symbols, a
    // surrogate pair, a lone surrogate (an undecodable byte) and control codes.
    const QStringList texts = {"",
                               "a",
                               "A",
                               "ａ",
                               "Ａ",
                               "あ",
                               "ア",
                               "ｱ",
                               "ぁ",
                               "が",
                               "か",
                               "ｶﾞ",
                               "ｶ",
                               "1",
                               "１",
                               "10",
                               "9",
                               "a-b",
                               "ab",
                               "a b",
                               "a_b",
                               "a.b",
                               "é",
                               "e",
                               "E",
                               "日本",
                               "日記",
                               "www.x.com/",
                               "www.x.com/a.htm",
                               "WWW.X.COM/A.HTM",
                               "～",
                               "ー",
                               "-",
                               "ﾞ",
                               "Straße",
                               "strasse",
                               QString::fromUcs4(U"\U0002000B"),
                               QString(QChar(0xDC80)),
                               QString(QChar(1)),
                               "\t",
                               "~",
                               "(1)",
                               "（１）",
                               "abc(2)",
                               "abc (2)",
                               "abc～"};
    util::ListBoxKeyMaker maker;
    util::PackedSortKeys keys;
    for (const QString& t : texts)
        maker.append(t, keys);
    ASSERT_EQ(keys.size(), texts.size());
    const auto sign = [](int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); };
    // The collator's own keys are the measure: they hold an empty text and one of ignorable
    // characters equal, where the collator's comparison puts the empty text first.
    for (qsizetype i = 0; i < texts.size(); ++i)
        for (qsizetype j = 0; j < texts.size(); ++j)
            EXPECT_EQ(util::compareSortKeys(keys.at(i), keys.at(j)),
                      sign(util::listBoxSortKey(texts[i]).compare(util::listBoxSortKey(texts[j]))))
                << i << " / " << j;
    // A key longer than the first room made for it.
    const QString wide = QString(300, QChar(0x30AC)) + u'A';
    maker.append(wide, keys);
    const QString wider = QString(300, QChar(0x30AC)) + u'b';
    maker.append(wider, keys);
    EXPECT_EQ(util::compareSortKeys(keys.at(keys.size() - 2), keys.at(keys.size() - 1)), -1);
    EXPECT_EQ(sign(util::listBoxSortKey(wide).compare(util::listBoxSortKey(wider))), -1);
}
