#include "catalogue/TextPieces.h"

#include <QString>

namespace catalogue {

namespace {

// The decimal digits of a number, with its sign, at the end of `end`'s buffer; returns the start.
char* decimal(qint64 value, char* end) {
    quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    do {
        *--end = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0)
        *--end = '-';
    return end;
}

} // namespace

void TextPieces::latin1(const char* chars, qsizetype length) const {
    if (m_writer) {
        m_writer->writeLatin1(chars, length);
        return;
    }
    const QString text = QString::fromLatin1(chars, length);
    m_receiver(text);
}

void TextPieces::serialField(qint64 serial) const {
    char buffer[24];
    char* const end = buffer + sizeof buffer;
    char* start = decimal(serial, end);
    // 0..99999 right-aligned in five characters; any other number as it is.
    if (serial >= 0 && serial <= 99999)
        while (end - start < 5)
            *--start = ' ';
    latin1(start, end - start);
}

void TextPieces::recordNumberField(qint64 number) const {
    static constexpr char Digits[] = "0123456789ABCDEF";
    char buffer[20];
    char* const end = buffer + sizeof buffer;
    char* start = end;
    // 0..FFFF as four hexadecimal digits; any other number as its 64-bit pattern in hexadecimal.
    quint64 bits = quint64(number);
    do {
        *--start = Digits[bits & 15];
        bits >>= 4;
    } while (bits);
    if (number >= 0 && number <= 0xFFFF)
        while (end - start < 4)
            *--start = '0';
    latin1(start, end - start);
}

} // namespace catalogue
