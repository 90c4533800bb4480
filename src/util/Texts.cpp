/*
 * Converts between the 1-based positions used by callers and the 0-based ones of QString, reads
 * numbers out of text and formats them to fixed widths. The functions keep no state. The number
 * formatters share keepLast(), so a value too long for its field loses its leading characters and
 * the field width holds.
 */
#include "util/Texts.h"

#include "platform/TextCodec.h"

#include <cmath>

namespace util {

int InStr(const QString& text, const QString& find, int start) {
    if (start < 1)
        start = 1;
    if (start > text.size() + 1)
        return 0;
    if (find.isEmpty())
        return start;
    const qsizetype at = text.indexOf(find, start - 1);
    return at < 0 ? 0 : int(at) + 1;
}

QString Mid(const QString& text, int start, int length) {
    if (start < 1)
        start = 1;
    if (start > text.size())
        return QString();
    return length < 0 ? text.mid(start - 1) : text.mid(start - 1, length);
}

double Val(const QString& text) {
    // Reads the longest prefix that forms a number: blanks are skipped anywhere before the
    // number starts, then an optional sign, digits, one decimal point and an exponent.
    QByteArray digits;
    int i = 0;
    const int n = int(text.size());
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        digits += char(text[i++].unicode());
    bool any = false, point = false;
    while (i < n) {
        const QChar c = text[i];
        if (c.unicode() >= '0' && c.unicode() <= '9') {
            digits += char(c.unicode());
            any = true;
        } else if (c == u'.' && !point) {
            digits += '.';
            point = true;
        } else {
            break;
        }
        ++i;
    }
    if (!any)
        return 0.0;
    // The exponent is collected apart and joined only when it has a digit, so "12e" and "12e+"
    // still give 12, while "12e+2" gives 1200.
    if (i < n && (text[i] == u'E' || text[i] == u'e')) {
        int j = i + 1;
        QByteArray exp = "e";
        if (j < n && (text[j] == u'-' || text[j] == u'+'))
            exp += char(text[j++].unicode());
        bool expDigits = false;
        while (j < n && text[j].unicode() >= '0' && text[j].unicode() <= '9') {
            exp += char(text[j++].unicode());
            expDigits = true;
        }
        if (expDigits)
            digits += exp;
    }
    return digits.toDouble();
}

int LastIndexBefore(const QString& text, const QString& find, int limit) {
    if (find.isEmpty() || limit < 1)
        return 0;
    // The search starts no later than the last place where `find` still fits. A negative start has
    // to be caught here, because lastIndexOf() would count it from the end of the text.
    const qsizetype from = qMin<qsizetype>(limit - 1, text.size() - find.size());
    if (from < 0)
        return 0;
    const qsizetype at = text.lastIndexOf(find, from);
    return at < 0 ? 0 : int(at) + 1;
}

static QString keepLast(const QString& s, int width) {
    return s.size() > width ? s.right(width) : s;
}

QString PadNumber(qint64 n, int width) {
    // A number that is not negative gets a blank where the minus sign would stand: 5 becomes " 5",
    // and with width 4 "   5". With width 1 the blank is cut and "5" remains.
    const QString form = n >= 0 ? u' ' + QString::number(n) : QString::number(n);
    return AlignRight(form, width);
}

QString ZeroPadNumber(qint64 n, int width) {
    return keepLast(QString::number(n).rightJustified(width, u'0'), width);
}

QString Hex2(qint64 n) {
    // The unsigned cast gives negative numbers their two's complement digits, so -1 ends in "FF".
    // Larger values keep the low byte: 300 is 12C in hexadecimal and gives "2C".
    return keepLast(QString::number(quint64(n), 16).toUpper().rightJustified(2, u'0'), 2);
}

QString Hex4(qint64 n) {
    return keepLast(QString::number(quint64(n), 16).toUpper().rightJustified(4, u'0'), 4);
}

QString PadRight(const QString& text, int width) {
    // The last argument cuts a longer text on the right, so its beginning is kept; AlignRight()
    // keeps the end instead.
    return text.leftJustified(width, u' ', true);
}

QString AlignRight(const QString& text, int width) {
    return keepLast(text.rightJustified(width, u' '), width);
}

int SkipBlanks(const QString& text, int start) {
    // A start beyond the text comes back unchanged. When only blanks follow, the result is length
    // + 1, so callers must compare it with the length before reading a character there.
    if (start > text.size())
        return start;
    int i = qMax(start, 1);
    for (; i <= text.size(); ++i) {
        const QChar c = text[i - 1];
        if (c != u' ' && c != u'\t' && c != QChar(0x3000))
            return i;
    }
    return int(text.size()) + 1;
}

int AnsiByteLength(const QString& text) {
    return platform::windows31JByteLength(text);
}

QString UpperAscii(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c.unicode() >= 'a' && c.unicode() <= 'z')
            c = QChar(c.unicode() - 32);
    return out;
}

QString blankControlCharacters(QString text) {
    for (QChar& c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u' ';
    }
    return text;
}

} // namespace util
