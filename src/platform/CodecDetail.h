#pragma once

// Internal pieces of the code-page layer shared by TextCodec.cpp and the table-driven
// Japanese codecs. Not for use outside platform/.

#include <QByteArray>
#include <QString>

namespace platform::detail {

// A byte that does not decode is kept as the lone surrogate U+DC00 + byte. Bytes of 0x80 and
// above land in U+DC80..U+DCFF; the few codecs that must keep a 7-bit byte (ISO-2022-JP escape
// sequences, the odd last byte of UTF-16) use U+DC00..U+DC7F.
constexpr char16_t escapeOf(uchar byte) {
    return char16_t(0xDC00 + byte);
}
constexpr bool isEscape(char16_t u) {
    return (u & 0xFF00) == 0xDC00;
}
constexpr bool isHighSurrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
constexpr bool isLowSurrogate(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

// `lossless` selects the page decoder (codes that would encode back to other bytes stay
// escaped); without it such codes decode to their character, for text that is shown or
// rewritten in another encoding.
QString decodeWindows31J(const char* bytes, qsizetype size, bool lossless);
QByteArray encodeWindows31J(const QString& text);
int windows31JLength(const QString& text);

QString decodeEucJp(const char* bytes, qsizetype size, bool lossless);
QByteArray encodeEucJp(const QString& text);

QString decodeIso2022Jp(const char* bytes, qsizetype size, bool lossless);
QByteArray encodeIso2022Jp(const QString& text);

} // namespace platform::detail
