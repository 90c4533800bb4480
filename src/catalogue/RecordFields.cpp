/*
 * Turns serials and record numbers into text fields and back. The writers fill the caller's buffer
 * from its end towards the front, lowest digit first, and the string and length functions both run
 * them, so a length always agrees with its text. The parsers limit the digits to what a qint32
 * holds, so they refuse some long fields the 64-bit writers can produce.
 */
#include "catalogue/RecordFields.h"

namespace catalogue {

char* writeSerialField(qint64 serial, char* end) {
    // Negating as unsigned also gives the right magnitude for the lowest qint64, where signed
    // negation would overflow.
    quint64 magnitude = serial < 0 ? 0 - quint64(serial) : quint64(serial);
    char* start = end;
    do {
        *--start = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (serial < 0)
        *--start = '-';
    // 0..99999 right-aligned in five characters; any other number as it is.
    if (serial >= 0 && serial <= 99999)
        while (end - start < 5)
            *--start = ' ';
    return start;
}

char* writeRecordNumberField(qint64 number, char* end) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    char* start = end;
    // 0..FFFF as four hexadecimal digits; any other number as its 64-bit pattern in hexadecimal.
    quint64 bits = quint64(number);
    do {
        *--start = Digits[bits & 15];
        // The unsigned shift brings in zeros, so a negative number ends the loop too: -1 gives
        // sixteen F digits.
        bits >>= 4;
    } while (bits);
    if (number >= 0 && number <= 0xFFFF)
        while (end - start < 4)
            *--start = '0';
    return start;
}

QString serialField(qint64 serial) {
    char buffer[FieldRoom];
    char* const end = buffer + FieldRoom;
    const char* start = writeSerialField(serial, end);
    // The length is passed because the buffer has no terminating null.
    return QString::fromLatin1(start, end - start);
}

QString recordNumberField(qint64 number) {
    char buffer[FieldRoom];
    char* const end = buffer + FieldRoom;
    const char* start = writeRecordNumberField(number, end);
    return QString::fromLatin1(start, end - start);
}

qsizetype serialFieldLength(qint64 serial) {
    char buffer[FieldRoom];
    return buffer + FieldRoom - writeSerialField(serial, buffer + FieldRoom);
}

qsizetype recordNumberFieldLength(qint64 number) {
    char buffer[FieldRoom];
    return buffer + FieldRoom - writeRecordNumberField(number, buffer + FieldRoom);
}

std::optional<qint32> parseSerialField(QStringView field) {
    qsizetype i = 0;
    while (i < field.size() && field[i] == u' ')
        ++i;
    // Nine digits reach at most 999,999,999, so the sum below cannot overflow. Leading zeros
    // count, skipped blanks do not.
    if (i == field.size() || field.size() - i > 9)
        return std::nullopt;
    qint32 value = 0;
    for (; i < field.size(); ++i) {
        const char16_t c = field[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    return value;
}

std::optional<qint32> parseRecordNumberField(QStringView field) {
    // Seven digits reach at most 0xFFFFFFF (268,435,455); eight could pass the qint32 range.
    if (field.isEmpty() || field.size() > 7)
        return std::nullopt;
    qint32 value = 0;
    for (const QChar ch : field) {
        const char16_t c = ch.unicode();
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else
            return std::nullopt;
        value = value * 16 + digit;
    }
    return value;
}

} // namespace catalogue
