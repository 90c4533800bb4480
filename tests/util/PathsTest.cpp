/*
 * Fixes the rules for joining, splitting and trimming backslash paths. The functions are given
 * strings only: no drive is mapped and no file is laid out.
 */
#include "util/Paths.h"

#include <gtest/gtest.h>

using namespace util;

struct PathCase {
    const char* input;
    const char* expected;
};

TEST(Paths, JoinPathMergesOrAddsOneBackslash) {
    EXPECT_EQ(JoinPath("C:\\A\\", "\\b.htm"), "C:\\A\\b.htm");
    EXPECT_EQ(JoinPath("C:\\A", "b.htm"), "C:\\A\\b.htm");
    EXPECT_EQ(JoinPath("C:\\A\\", "b.htm"), "C:\\A\\b.htm");
    EXPECT_EQ(JoinPath("C:\\A", "\\b.htm"), "C:\\A\\b.htm");
    // A second part with its own drive replaces the first, while an empty first part still adds
    // the backslash.
    EXPECT_EQ(JoinPath("C:\\A", "D:\\x"), "D:\\x");
    EXPECT_EQ(JoinPath("", "b.htm"), "\\b.htm");
}

TEST(Paths, ParentFolderStopsAtLastColonOrBackslash) {
    const PathCase cases[] = {{"C:\\A\\b.htm", "C:\\A"}, {"C:\\b.htm", "C:"}, {"C:b", "C:"}, {"b.htm", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(ParentFolder(c.input), QString::fromUtf8(c.expected)) << c.input;
}

TEST(Paths, NamesAndExtensions) {
    EXPECT_EQ(FileNameOf("C:\\x\\a.htm"), "a.htm");
    EXPECT_EQ(FileNameOf("C:a.htm"), "a.htm");
    EXPECT_EQ(FileNameOf("a.htm"), "a.htm");
    EXPECT_EQ(BaseNameOf("C:\\x\\a.b.c"), "a.b");
    EXPECT_EQ(BaseNameOf("C:\\x.y\\abc"), "abc"); // the dot of a folder does not end the name
    EXPECT_EQ(BaseNameOf("C:abc.htm"), "abc");
    // The extension is what follows the last dot, upper-cased, even across a backslash.
    EXPECT_EQ(ExtensionOf("C:\\a.b\\file"), "B\\FILE");
    EXPECT_EQ(ExtensionOf("C:\\a\\page.Htm"), "HTM");
    EXPECT_EQ(ExtensionOf("noext"), "");
}

TEST(Paths, ChangeExtensionLooksInTheLastSixCharacters) {
    EXPECT_EQ(ChangeExtension("URLLIST.TMP", "DAT"), "URLLIST.DAT");
    // The last six characters are .y.htm, and the cut is at the first dot among them. With no dot
    // there, as in folder\name, the extension is appended.
    EXPECT_EQ(ChangeExtension("x.y.htm", "DAT"), "x.DAT");
    EXPECT_EQ(ChangeExtension("C:\\folder\\name", "DAT"), "C:\\folder\\name.DAT");
    EXPECT_EQ(ChangeExtension("a.b", "DAT"), "a.DAT");
}

TEST(Paths, StripTrailingKeepsDriveRootAndDropTail) {
    EXPECT_EQ(StripTrailing("C:\\", u'\\'), "C:\\");
    EXPECT_EQ(StripTrailing("C:\\A\\", u'\\'), "C:\\A");
    EXPECT_EQ(StripTrailing("C:\\A", u'\\'), "C:\\A");
    // Dropping more characters than there are gives an empty text.
    EXPECT_EQ(DropTail("abc", 4), "");
    EXPECT_EQ(DropTail("abc", 3), "");
    EXPECT_EQ(DropTail("abcd", 1), "abc");
}
