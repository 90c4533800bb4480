/*
 * Builds tables that map folded file names to the spelling stored on disk, then checks lookup,
 * merging and editing. fromNames takes the names in no particular order, and find gives an index
 * that storedAt, plainFileAt and ambiguousAt take. A negative index means the name is absent.
 * Names that share a folded form become one entry, so its stored spelling and flags have to be
 * merged.
 */
#include "platform/FolderNames.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

FolderNames table(std::vector<FolderNames::Name> names) {
    return FolderNames::fromNames(std::move(names));
}

QByteArray storedOf(const FolderNames& t, const QString& folded) {
    const qsizetype i = t.find(folded);
    return i < 0 ? QByteArray("<none>") : t.storedAt(i).toByteArray();
}

TEST(FolderNamesTest, FindsEveryFoldedNameWithItsStoredSpelling) {
    // Plain ASCII names (kept once), capitals, non-ASCII and escaped bytes mixed, out of order.
    const FolderNames t = table({{QStringLiteral("zeta.htm"), "zeta.htm", true},
                                 {QStringLiteral("index.htm"), "INDEX.HTM", true},
                                 {QString::fromUtf8("日本.htm"), QByteArray("日本.htm"), true},
                                 {QStringLiteral("cache1"), "Cache1", false},
                                 {QStringLiteral("a"), "a", true},
                                 {QStringLiteral("ab"), "ab", true},
                                 {QString::fromUtf8("éa.gif"), QByteArray("Éa.gif"), true}});
    EXPECT_EQ(t.size(), 7);
    const struct {
        const char* folded;
        const char* stored;
        bool plainFile;
    } cases[] = {
        {"zeta.htm", "zeta.htm", true},
        {"index.htm", "INDEX.HTM", true},
        {"日本.htm", "日本.htm", true},
        {"cache1", "Cache1", false},
        {"a", "a", true},
        {"ab", "ab", true},
        {"éa.gif", "Éa.gif", true},
    };
    for (const auto& c : cases) {
        const qsizetype i = t.find(QString::fromUtf8(c.folded));
        ASSERT_GE(i, 0) << c.folded;
        EXPECT_EQ(t.storedAt(i).toByteArray(), QByteArray(c.stored)) << c.folded;
        EXPECT_EQ(t.plainFileAt(i), c.plainFile) << c.folded;
        EXPECT_FALSE(t.ambiguousAt(i)) << c.folded;
    }
    // Near misses: "aa" sorts between "a" and "ab", "index.ht" is a stored name cut short and
    // "zeta.htmx" one made longer. "INDEX.HTM" is a stored spelling, but find takes the folded
    // form and does not fold its argument.
    for (const char* missing : {"", "b", "aa", "index.ht", "INDEX.HTM", "zeta.htmx", "日"})
        EXPECT_LT(t.find(QString::fromUtf8(missing)), 0) << missing;
}

TEST(FolderNamesTest, SeveralSpellingsKeepTheSmallestAndAreAmbiguous) {
    // The same names in two orders give the same table.
    for (const bool reversed : {false, true}) {
        std::vector<FolderNames::Name> names = {{QStringLiteral("a.htm"), "a.htm", true},
                                                {QStringLiteral("a.htm"), "A.htm", false},
                                                {QStringLiteral("b.htm"), "b.htm", true}};
        if (reversed)
            std::reverse(names.begin(), names.end());
        const FolderNames t = table(std::move(names));
        ASSERT_EQ(t.size(), 2);
        const qsizetype i = t.find(QStringLiteral("a.htm"));
        // The byte 'A' (0x41) is less than 'a' (0x61), so "A.htm" wins whichever spelling came
        // first.
        EXPECT_EQ(t.storedAt(i).toByteArray(), QByteArray("A.htm"));
        EXPECT_TRUE(t.ambiguousAt(i));
        EXPECT_FALSE(t.plainFileAt(i)); // one spelling was not a plain file
        EXPECT_FALSE(t.ambiguousAt(t.find(QStringLiteral("b.htm"))));
    }
}

TEST(FolderNamesTest, InsertAndEraseKeepTheOrder) {
    FolderNames t = table({{QStringLiteral("b"), "b", true}, {QStringLiteral("d"), "d", true}});
    const FolderNames copy = t; // shares until changed
    t.insert(QStringLiteral("c"), "C", true);
    t.insert(QStringLiteral("a"), "a", false);
    t.insert(QStringLiteral("e"), "e", true);
    t.insert(QStringLiteral("d"), "d", false); // the same spelling again: only the kind changes
    t.insert(QStringLiteral("b"), "B", true);  // another, smaller spelling
    // Two names at the start plus c, a and e make five; the inserts of d and b change entries that
    // exist.
    EXPECT_EQ(t.size(), 5);
    EXPECT_EQ(storedOf(t, QStringLiteral("a")), QByteArray("a"));
    // 'B' sorts before 'b', so the new spelling replaces the old one and the entry turns
    // ambiguous.
    EXPECT_EQ(storedOf(t, QStringLiteral("b")), QByteArray("B"));
    EXPECT_TRUE(t.ambiguousAt(t.find(QStringLiteral("b"))));
    EXPECT_EQ(storedOf(t, QStringLiteral("c")), QByteArray("C"));
    EXPECT_FALSE(t.plainFileAt(t.find(QStringLiteral("d"))));
    EXPECT_FALSE(t.ambiguousAt(t.find(QStringLiteral("d"))));
    EXPECT_EQ(storedOf(t, QStringLiteral("e")), QByteArray("e"));
    // The index is looked up afresh, since inserts in front of an entry shift it. Erasing from the
    // middle must leave the neighbours on both sides with their own spellings.
    t.erase(t.find(QStringLiteral("c")));
    EXPECT_LT(t.find(QStringLiteral("c")), 0);
    EXPECT_EQ(storedOf(t, QStringLiteral("d")), QByteArray("d"));
    EXPECT_EQ(storedOf(t, QStringLiteral("b")), QByteArray("B"));
    // The copy taken before is unchanged.
    EXPECT_EQ(copy.size(), 2);
    // The changes to t must not reach data shared with the copy, so b still has its first spelling
    // here.
    EXPECT_EQ(storedOf(copy, QStringLiteral("b")), QByteArray("b"));
    EXPECT_LT(copy.find(QStringLiteral("c")), 0);
}

} // namespace
