#include "util/DateStamp.h"

#include "util/Texts.h"

namespace util {

namespace {

// Puts a field of one or two digits into the stamp: one digit goes to the second position of
// the pair (the first stays "0"), two digits fill both. Longer fields keep their last two.
void putPair(QString& stamp, int pairStart, const QString& field) {
    const QString digits = field.trimmed();
    if (digits.isEmpty())
        return;
    if (digits.size() == 1) {
        stamp[pairStart] = digits[0];
    } else {
        stamp[pairStart - 1] = digits[digits.size() - 2];
        stamp[pairStart] = digits[digits.size() - 1];
    }
}

} // namespace

QString DateStamp(const QString& text) {
    QString stamp(12, u'0');
    const QChar sep = text.contains(u'/') ? u'/' : u'-';
    const qsizetype sep1 = text.indexOf(sep);
    const qsizetype sep2 = sep1 < 0 ? -1 : text.indexOf(sep, sep1 + 1);
    const qsizetype blank = text.indexOf(u' ', sep2 < 0 ? 0 : sep2);
    if (sep1 >= 0)
        putPair(stamp, 1, text.mid(qMax<qsizetype>(0, sep1 - 2), qMin<qsizetype>(2, sep1)));
    if (sep2 >= 0)
        putPair(stamp, 3, text.mid(sep1 + 1, sep2 - sep1 - 1));
    if (sep2 >= 0 && blank > sep2)
        putPair(stamp, 5, text.mid(sep2 + 1, blank - sep2 - 1));
    if (blank < 0)
        return stamp;

    const qsizetype colon1 = text.indexOf(u':', blank + 1);
    if (colon1 < 0)
        return stamp;
    const qsizetype colon2 = text.indexOf(u':', colon1 + 1);
    const QChar first = blank + 1 < text.size() ? text[blank + 1] : QChar();
    if (first.isDigit()) {
        putPair(stamp, 7, text.mid(blank + 1, colon1 - blank - 1));
    } else {
        // A two-character morning / afternoon marker ("午前", "午後") stands before the hour.
        const QString marker = text.mid(blank + 1, 2);
        int hour = int(Val(text.mid(blank + 3, colon1 - blank - 3)));
        const bool afternoon = marker.size() == 2 && marker[1] == QChar(0x5F8C); // 後
        // A 12-hour clock writes noon as 午後 12 and midnight as 午前 12.
        if (afternoon && hour < 12)
            hour += 12;
        else if (!afternoon && hour == 12)
            hour = 0;
        putPair(stamp, 7, ZeroPadNumber(hour, 2));
    }
    if (colon2 >= 0) {
        putPair(stamp, 9, text.mid(colon1 + 1, colon2 - colon1 - 1));
        putPair(stamp, 11, text.mid(colon2 + 1));
    } else {
        putPair(stamp, 9, text.mid(colon1 + 1));
    }
    return stamp;
}

} // namespace util
