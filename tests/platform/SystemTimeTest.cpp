/*
 * Checks the text forms of a local time, the clock that a test can replace, and the conversion to
 * and from file times, which count 100 ns steps from 1601 in UTC.
 */
#include "platform/SystemTime.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(SystemTimeTest, FormatsAndFileTimes) {
    const QDateTime t(QDate(2026, 12, 20), QTime(9, 5, 7), Qt::LocalTime);
    EXPECT_EQ(shortDateText(t), QStringLiteral("2026/12/20"));
    EXPECT_EQ(longTimeText(t), QStringLiteral("9:05:07"));
    EXPECT_EQ(dateTimeText(t.addSecs(12 * 3600)), QStringLiteral("2026/12/20 21:05:07"));

    setNowForTesting(t);
    EXPECT_EQ(now(), t);
    EXPECT_EQ(todayText(), QStringLiteral("2026/12/20"));
    // An invalid time gives now() back to the real clock.
    setNowForTesting(QDateTime());
    EXPECT_LT(qAbs(now().secsTo(QDateTime::currentDateTime())), 5);

    const quint64 unixEpoch = 116444736000000000ULL;
    EXPECT_EQ(fileTimeToDateTime(unixEpoch).toUTC(), QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(dateTimeToFileTime(QDateTime(QDate(1601, 1, 1), QTime(0, 0), Qt::UTC)), 0u);
    // 12345670000 steps are 1234567 ms, and QDateTime holds whole milliseconds.
    EXPECT_EQ(dateTimeToFileTime(fileTimeToDateTime(unixEpoch + 12345670000ULL)), unixEpoch + 12345670000ULL);
    EXPECT_EQ(fileTimeToDateTime(dateTimeToFileTime(t)), t);
}
