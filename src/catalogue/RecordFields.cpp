#include "catalogue/RecordFields.h"

#include "util/Texts.h"

namespace catalogue {

QString serialField(qint64 serial) {
    if (serial >= 0 && serial <= 99999)
        return util::PadNumber(serial, 5);
    return QString::number(serial);
}

QString recordNumberField(qint64 number) {
    if (number >= 0 && number <= 0xFFFF)
        return util::Hex4(number);
    return QString::number(quint64(number), 16).toUpper();
}

qsizetype serialFieldLength(qint64 serial) {
    if (serial >= 0 && serial <= 99999)
        return 5;
    quint64 magnitude = serial < 0 ? 0 - quint64(serial) : quint64(serial);
    qsizetype digits = serial < 0 ? 1 : 0; // the minus sign
    do {
        ++digits;
        magnitude /= 10;
    } while (magnitude);
    return digits;
}

qsizetype recordNumberFieldLength(qint64 number) {
    if (number >= 0 && number <= 0xFFFF)
        return 4;
    qsizetype digits = 0;
    for (quint64 bits = quint64(number); bits; bits >>= 4)
        ++digits;
    return digits;
}

std::optional<qint32> parseSerialField(QStringView field) {
    qsizetype i = 0;
    while (i < field.size() && field[i] == u' ')
        ++i;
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
