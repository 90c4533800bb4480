/*
 * Pins down the edge behaviour of the text helpers: positions counted from 1 with 0 for no match,
 * padding that cuts text which is too long, and widths counted in code page bytes. Callers that do
 * arithmetic on these positions depend on the exact values given here for limits and starts beyond
 * the end.
 */
#include "util/Texts.h"

#include <gtest/gtest.h>

using namespace util;

TEST(Texts, LastIndexBeforeSearchesBackwardsFromTheLimit) {
    EXPECT_EQ(LastIndexBefore("a//", "/", 3), 3);
    EXPECT_EQ(LastIndexBefore("a/", "/", 2), 2);
    EXPECT_EQ(LastIndexBefore("a/b/c", "/", 3), 2);
    EXPECT_EQ(LastIndexBefore("a/b/c", "/", 1), 0); // limit before the first occurrence
    // The limit bounds where a match may start, not where it ends: "bc" at 5 reaches position 6
    // and still counts.
    EXPECT_EQ(LastIndexBefore("abcabc", "bc", 5), 5);
    EXPECT_EQ(LastIndexBefore("abcabc", "bc", 4), 2);
    EXPECT_EQ(LastIndexBefore("abc", "bc", 100), 2); // a limit past the end is the end
    EXPECT_EQ(LastIndexBefore("abc", "x", 3), 0);
}

TEST(Texts, NumberForms) {
    EXPECT_EQ(PadNumber(5, 5), "    5");
    // Text that is too wide loses its left end, so the lowest digits remain.
    EXPECT_EQ(PadNumber(123456, 5), "23456");
    EXPECT_EQ(PadNumber(-3, 4), "  -3");
    EXPECT_EQ(ZeroPadNumber(7, 4), "0007");
    EXPECT_EQ(ZeroPadNumber(12345, 3), "345");
    EXPECT_EQ(Hex4(255), "00FF");
    EXPECT_EQ(Hex4(0x12345), "2345");
    EXPECT_EQ(Hex2(10), "0A");
    EXPECT_EQ(Hex2(0x1FF), "FF");
    EXPECT_EQ(PadRight("ab", 4), "ab  ");
    EXPECT_EQ(PadRight("abcdef", 4), "abcd");
    EXPECT_EQ(AlignRight("ab", 4), "  ab");
    EXPECT_EQ(AlignRight("abcdef", 4), "cdef");
}

TEST(Texts, SkipBlanksIncludesIdeographicSpace) {
    EXPECT_EQ(SkipBlanks(QString::fromUtf8(" \t\u3000x"), 1), 4);
    EXPECT_EQ(SkipBlanks("ab  ", 3), 5); // rest blank: length + 1
    EXPECT_EQ(SkipBlanks("ab", 7), 7);   // past the end: start itself
}

TEST(Texts, UpperAsciiLeavesFullWidthLetters) {
    EXPECT_EQ(UpperAscii(QString::fromUtf8("abcＡｂｃé")), QString::fromUtf8("ABCＡｂｃé"));
}

TEST(Texts, AnsiByteLengthCountsDoubleByteCharacters) {
    // The half-width katakana takes one byte and each kanji two, 6 in total.
    EXPECT_EQ(AnsiByteLength(QString::fromUtf8("aｱ漢字")), 1 + 1 + 2 + 2);
}

TEST(Texts, PositionHelpersKeepOneBasedConvention) {
    EXPECT_EQ(InStr("abcabc", "c"), 3);
    EXPECT_EQ(InStr("abcabc", "c", 4), 6);
    EXPECT_EQ(InStr("abc", "x"), 0);
    // An empty search text is found at the start position itself.
    EXPECT_EQ(InStr("abc", "", 2), 2);
    EXPECT_EQ(InStr("abc", "a", 5), 0);
    EXPECT_EQ(Mid("abcdef", 2, 3), "bcd");
    EXPECT_EQ(Mid("abc", 5), "");
    // Leading blanks are skipped and reading stops at the first character that is no part of a
    // number.
    EXPECT_DOUBLE_EQ(Val("  120abc"), 120.0);
    EXPECT_DOUBLE_EQ(Val("9.75"), 9.75);
    EXPECT_DOUBLE_EQ(Val("-1"), -1.0);
    EXPECT_DOUBLE_EQ(Val("x12"), 0.0);
}
