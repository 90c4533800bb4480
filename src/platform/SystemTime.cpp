/*
 * Supplies the current time and converts times to fixed-format text and to and from FILETIME
 * counts. now() and setNowForTesting() share one mutex-guarded clock object; while it holds a
 * valid time, that time replaces the system clock, for todayText() too.
 */
#include "platform/SystemTime.h"

#include <QMutex>

namespace platform {

namespace {

// Milliseconds from 1601-01-01 to 1970-01-01 UTC.
constexpr qint64 kFileTimeEpochMs = 11644473600000LL;

struct FixedClock {
    QMutex mutex;
    QDateTime fixed;
};

FixedClock& fixedClock() {
    static FixedClock clock;
    return clock;
}

} // namespace

QDateTime now() {
    FixedClock& clock = fixedClock();
    QMutexLocker lock(&clock.mutex);
    if (clock.fixed.isValid())
        return clock.fixed;
    return QDateTime::currentDateTime();
}

void setNowForTesting(const QDateTime& fixed) {
    FixedClock& clock = fixedClock();
    QMutexLocker lock(&clock.mutex);
    clock.fixed = fixed.isValid() ? fixed.toLocalTime() : QDateTime();
}

QString shortDateText(const QDateTime& t) {
    return t.toLocalTime().toString(QStringLiteral("yyyy/MM/dd"));
}

QString longTimeText(const QDateTime& t) {
    return t.toLocalTime().toString(QStringLiteral("H:mm:ss"));
}

QString dateTimeText(const QDateTime& t) {
    return shortDateText(t) + u' ' + longTimeText(t);
}

QString todayText() {
    return shortDateText(now());
}

// Whole milliseconds only: the division drops anything below 10000 units of 100 ns.
QDateTime fileTimeToDateTime(quint64 fileTime) {
    const qint64 ms = qint64(fileTime / 10000) - kFileTimeEpochMs;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toLocalTime();
}

// An invalid time and any time before 1601 both give 0, because the unsigned result cannot hold a
// negative count.
quint64 dateTimeToFileTime(const QDateTime& t) {
    if (!t.isValid())
        return 0;
    const qint64 ms = t.toMSecsSinceEpoch() + kFileTimeEpochMs;
    return ms < 0 ? 0 : quint64(ms) * 10000;
}

} // namespace platform
