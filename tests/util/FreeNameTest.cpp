/*
 * Checks the making of numbered names and the search for one that is not taken. numberedName
 * builds a candidate, firstFreeName tries the numbers from 1 upwards, and freeName tries the plain
 * name before them. The caller's predicate answers true for a taken name; here it is a set or a
 * lambda, so no disk is involved.
 */
#include "util/FreeName.h"

#include <QSet>

#include <gtest/gtest.h>

using util::firstFreeName;
using util::freeName;
using util::numberedName;

TEST(NumberedNameTest, PutsTheNumberBeforeTheExtension) {
    EXPECT_EQ(numberedName(QStringLiteral("page.htm"), QStringLiteral("～"), 1), QStringLiteral("page～01.htm"));
    // The dot in the folder a.b is no extension, so the number goes at the end.
    EXPECT_EQ(numberedName(QStringLiteral("C:\\a.b\\logo"), QStringLiteral("_"), 7),
              QStringLiteral("C:\\a.b\\logo_07"));
    EXPECT_EQ(numberedName(QStringLiteral("x.tar.gz"), QStringLiteral("_"), 100), QStringLiteral("x.tar_100.gz"));
}

// Names taken: the numbers 1..`upTo` and the extra names; what the first free name is then.
TEST(FirstFreeNameTest, TakesTheFirstNumberNoOneHas) {
    const struct {
        const char* what;
        int upTo;
        const char* alsoTaken;
        const char* free; // nullptr: none
    } cases[] = {
        {"nothing taken", 0, nullptr, "a～01.gif"},          {"a gap is used", 0, "a～01.gif", "a～02.gif"},
        {"two digits to 99", 98, nullptr, "a～99.gif"},      {"then the digits widen", 99, nullptr, "a～100.gif"},
        {"the last number", 99998, nullptr, "a～99999.gif"}, {"every number taken", 99999, nullptr, nullptr},
    };
    // Numbers 1 to upTo are taken, so 98 leaves 99 as the first free one and 99 leads on to 100.
    // The search ends at 99999; with that taken too, the result is empty.
    for (const auto& c : cases) {
        QSet<QString> taken;
        for (int n = 1; n <= c.upTo; ++n)
            taken.insert(numberedName(QStringLiteral("a.gif"), QStringLiteral("～"), n));
        if (c.alsoTaken)
            taken.insert(QString::fromUtf8(c.alsoTaken));
        const auto isTaken = [&](const QString& name) { return taken.contains(name); };
        const std::optional<QString> got = firstFreeName(QStringLiteral("a.gif"), QStringLiteral("～"), isTaken);
        if (c.free)
            EXPECT_EQ(got, QString::fromUtf8(c.free)) << c.what;
        else
            EXPECT_FALSE(got.has_value()) << c.what << ": " << got.value_or(QString()).toStdString();
    }
}

TEST(FirstFreeNameTest, ThePlainNameOnlyWhereAskedFor) {
    // Every name but the plain one is taken, so firstFreeName runs out of numbers although b.htm
    // is free.
    const auto onlyPlainFree = [](const QString& name) { return name != QStringLiteral("b.htm"); };
    EXPECT_FALSE(firstFreeName(QStringLiteral("b.htm"), QStringLiteral("_"), onlyPlainFree).has_value());
    EXPECT_EQ(freeName(QStringLiteral("b.htm"), QStringLiteral("_"), onlyPlainFree), QStringLiteral("b.htm"));
    const auto plainTaken = [](const QString& name) { return name == QStringLiteral("b.htm"); };
    EXPECT_EQ(freeName(QStringLiteral("b.htm"), QStringLiteral("_"), plainTaken), QStringLiteral("b_01.htm"));
}
