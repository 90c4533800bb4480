/*
 * Checks the twelve-digit stamp, year to second with two digits each, made from a date text. The
 * century is dropped, single digits are padded, and 午後 adds twelve hours except at noon, so
 * 2:05:07 becomes 140507.
 */
#include "util/DateStamp.h"

#include <gtest/gtest.h>

TEST(DateStamp, FillsTwelveDigitsByPosition) {
    struct Case {
        const char* text;
        const char* stamp;
    } const cases[] = {
        {"97/8/5 9:05:07", "970805090507"},           {"97/08/29 9:05:07", "970829090507"},
        {"1997/08/29 21:05:07", "970829210507"},      {"1997-08-29 21:5:7", "970829210507"},
        {"2026/12/20 0:00:00", "261220000000"},       {"1997/08/29 午後 2:05:07", "970829140507"},
        {"1997/08/29 午前 9:05:07", "970829090507"},  {"1997/08/29 午後 12:30:00", "970829123000"}, // noon stays 12
        {"1997/08/29 午前 12:30:00", "970829003000"},                                               // midnight is 0
    };
    for (const auto& c : cases)
        EXPECT_EQ(util::DateStamp(QString::fromUtf8(c.text)), QString::fromUtf8(c.stamp)) << c.text;
}

// Text without a date still gives the full twelve characters.
TEST(DateStamp, GarbageGivesZeros) {
    EXPECT_EQ(util::DateStamp(""), "000000000000");
    EXPECT_EQ(util::DateStamp("no date"), "000000000000");
}
