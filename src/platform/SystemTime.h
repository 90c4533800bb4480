#pragma once

// Dates and times as the system formats them: the short date "yyyy/MM/dd" and the long time
// "H:mm:ss", local time. FILETIME values count 100 ns units since 1601-01-01 UTC.

#include <QDateTime>
#include <QString>

namespace platform {

QDateTime now();                               // the current local time, or the time set by setNowForTesting
void setNowForTesting(const QDateTime& fixed); // an invalid QDateTime returns to the clock

QString shortDateText(const QDateTime& t); // "2026/12/20"
QString longTimeText(const QDateTime& t);  // "9:05:07"
QString dateTimeText(const QDateTime& t);  // short date, one blank, long time
QString todayText();                       // shortDateText(now())

QDateTime fileTimeToDateTime(quint64 fileTime); // local time
quint64 dateTimeToFileTime(const QDateTime& t);

} // namespace platform
