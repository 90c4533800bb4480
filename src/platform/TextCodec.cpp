// Code pages: detection, UTF-8, UTF-16, Latin-1 and the entry points; the Japanese codecs
// live in Windows31JCodec.cpp.

#include "platform/TextCodec.h"

#include "platform/CodecDetail.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace platform {

using detail::escapeOf;
using detail::isEscape;
using detail::isHighSurrogate;
using detail::isLowSurrogate;

namespace {

// Bytes searched for a declared encoding; a declaration that starts beyond them is not seen.
constexpr qsizetype kDeclarationWindow = 8192;

inline bool isContinuation(uchar b) {
    return (b & 0xC0) == 0x80;
}

// Length of the well-formed UTF-8 sequence at p (1 to 4), or 0 when the byte at p does not
// start one. ASCII is handled by the callers.
inline int utf8SequenceLength(const uchar* p, qsizetype left) {
    // C0 and C1 are not accepted as first bytes, since they could only spell ASCII in an overlong
    // form.
    const uchar b = p[0];
    if (b >= 0xC2 && b <= 0xDF)
        return left >= 2 && isContinuation(p[1]) ? 2 : 0;
    if (b >= 0xE0 && b <= 0xEF) {
        // The second byte has a narrower range after two lead bytes: E0 needs A0 or more, which
        // rules out overlong forms, and ED stops at 9F, which rules out surrogates (ED A0 80 would
        // be U+D800).
        const uchar lo = b == 0xE0 ? 0xA0 : 0x80;
        const uchar hi = b == 0xED ? 0x9F : 0xBF;
        return left >= 3 && p[1] >= lo && p[1] <= hi && isContinuation(p[2]) ? 3 : 0;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        // After F0 the second byte starts at 90, so the value is at least U+10000; after F4 it
        // ends at 8F, so the value is at most U+10FFFF.
        const uchar lo = b == 0xF0 ? 0x90 : 0x80;
        const uchar hi = b == 0xF4 ? 0x8F : 0xBF;
        return left >= 4 && p[1] >= lo && p[1] <= hi && isContinuation(p[2]) && isContinuation(p[3]) ? 4 : 0;
    }
    return 0;
}

// Eight bytes at p are all ASCII.
inline bool asciiWord(const uchar* p) {
    // Copying with memcpy allows p to have any alignment. The mask tests the top bit of each byte,
    // so the machine's byte order does not matter.
    quint64 w;
    std::memcpy(&w, p, 8);
    return (w & 0x8080808080808080ULL) == 0;
}

// One code unit per input byte is enough room: ASCII and malformed bytes give one unit each, and a
// four-byte sequence gives two. Malformed bytes are kept as escape units, from which encodeUtf8
// can write the same bytes again.
QString decodeUtf8(const char* bytes, qsizetype size) {
    const auto* p = reinterpret_cast<const uchar*>(bytes);
    QString text(size, Qt::Uninitialized);
    auto* d = reinterpret_cast<char16_t*>(text.data());
    qsizetype o = 0;
    qsizetype i = 0;
    while (i < size) {
        while (i + 8 <= size && asciiWord(p + i)) {
            for (int k = 0; k < 8; ++k)
                d[o++] = p[i + k];
            i += 8;
        }
        if (i >= size)
            break;
        const uchar b = p[i];
        if (b < 0x80) {
            d[o++] = b;
            ++i;
            continue;
        }
        switch (utf8SequenceLength(p + i, size - i)) {
        case 2:
            d[o++] = char16_t(((b & 0x1F) << 6) | (p[i + 1] & 0x3F));
            i += 2;
            break;
        case 3:
            // Four, six and six payload bits are joined: E3 81 82 gives 0x3000 | 0x40 | 0x02 =
            // U+3042.
            d[o++] = char16_t(((b & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F));
            i += 3;
            break;
        case 4: {
            const char32_t c =
                ((b & 0x07) << 18) | ((p[i + 1] & 0x3F) << 12) | ((p[i + 2] & 0x3F) << 6) | (p[i + 3] & 0x3F);
            // 0xD7C0 is 0xD800 - (0x10000 >> 10), so the offset of 0x10000 is taken off in the
            // same addition. U+1F600 gives 0xD7C0 + 0x7D = 0xD83D, then 0xDC00 | 0x200 = 0xDE00.
            d[o++] = char16_t(0xD7C0 + (c >> 10));
            d[o++] = char16_t(0xDC00 | (c & 0x3FF));
            i += 4;
            break;
        }
        default:
            // Only one byte is consumed, so decoding picks up again at the very next one: E3 81 41
            // becomes two escapes and then "A".
            d[o++] = escapeOf(b);
            ++i;
        }
    }
    text.truncate(o);
    return text;
}

// Encodes n code units from s into d (room for 3 bytes a unit); returns the bytes written. A
// surrogate pair split by the end of the range is not joined: callers that encode in pieces
// keep a trailing high surrogate for the next piece. `escapes`: true writes escaped bytes back
// as the bytes; false writes them as U+FFFD.
qsizetype encodeUtf8Units(const char16_t* s, qsizetype n, uchar* d, bool escapes) {
    qsizetype o = 0;
    auto put3 = [&](char32_t c) {
        d[o++] = uchar(0xE0 | (c >> 12));
        d[o++] = uchar(0x80 | ((c >> 6) & 0x3F));
        d[o++] = uchar(0x80 | (c & 0x3F));
    };
    for (qsizetype i = 0; i < n; ++i) {
        // Eight ASCII units at a time: paths, addresses and separators are most of a list.
        if (n - i >= 8) {
            quint64 first, second;
            std::memcpy(&first, s + i, 8);
            std::memcpy(&second, s + i + 4, 8);
            // A unit is ASCII when its upper nine bits are clear; one test of the combined words
            // covers all eight units.
            if (((first | second) & 0xFF80FF80FF80FF80ull) == 0) {
                for (int k = 0; k < 8; ++k)
                    d[o + k] = uchar(s[i + k]);
                o += 8;
                // The loop's own ++i supplies the eighth step.
                i += 7;
                continue;
            }
        }
        const char16_t u = s[i];
        if (u < 0x80) {
            d[o++] = uchar(u);
        } else if (u < 0x800) {
            d[o++] = uchar(0xC0 | (u >> 6));
            d[o++] = uchar(0x80 | (u & 0x3F));
        } else if ((u & 0xF800) != 0xD800) {
            put3(u); // not a surrogate: Japanese text, mostly
        } else if (isHighSurrogate(u) && i + 1 < n && isLowSurrogate(s[i + 1])) {
            // The reverse of the split in decodeUtf8: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // U+1F600, written as F0 9F 98 80.
            const char32_t c = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            d[o++] = uchar(0xF0 | (c >> 18));
            d[o++] = uchar(0x80 | ((c >> 12) & 0x3F));
            d[o++] = uchar(0x80 | ((c >> 6) & 0x3F));
            d[o++] = uchar(0x80 | (c & 0x3F));
            // The low half has been used up here; visited again, it would be taken for a lone
            // surrogate.
            ++i;
        } else if (isEscape(u) && escapes) {
            d[o++] = uchar(u & 0xFF);
        } else {
            put3(0xFFFD); // a lone surrogate
        }
    }
    return o;
}

// Three bytes a unit is the worst case, since a surrogate pair needs four bytes for its two units.
// The buffer is allocated at that size and then cut to what was written.
QByteArray encodeUtf8(const QString& text, bool escapes) {
    QByteArray out(text.size() * 3, Qt::Uninitialized);
    out.truncate(encodeUtf8Units(reinterpret_cast<const char16_t*>(text.constData()), text.size(),
                                 reinterpret_cast<uchar*>(out.data()), escapes));
    return out;
}

// The text gets one unit per input byte as room, because an unpaired surrogate is stored as two
// escapes, one for each of its bytes. Well-formed input fills only half of that.
QString decodeUtf16(const char* bytes, qsizetype size, bool bigEndian) {
    const auto* p = reinterpret_cast<const uchar*>(bytes);
    QString text(size, Qt::Uninitialized);
    auto* d = reinterpret_cast<char16_t*>(text.data());
    qsizetype o = 0;
    // Reads two bytes, so the caller must have checked that i + 1 is inside the input.
    auto unitAt = [&](qsizetype i) {
        return bigEndian ? char16_t((p[i] << 8) | p[i + 1]) : char16_t(p[i] | (p[i + 1] << 8));
    };
    qsizetype i = 0;
    for (; i + 1 < size; i += 2) {
        const char16_t u = unitAt(i);
        if (!isHighSurrogate(u) && !isLowSurrogate(u)) {
            d[o++] = u;
        } else if (isHighSurrogate(u) && i + 3 < size && isLowSurrogate(unitAt(i + 2))) {
            d[o++] = u;
            d[o++] = unitAt(i + 2);
            i += 2;
        } else {
            // An unpaired surrogate is not stored as it is, because it could then be mistaken for
            // an escape unit. Its two bytes are escaped in input order, so encodeUtf16 puts them
            // back in the same order for either byte order.
            d[o++] = escapeOf(p[i]);
            d[o++] = escapeOf(p[i + 1]);
        }
    }
    // An odd last byte has no partner and is kept as a single escape.
    if (i < size)
        d[o++] = escapeOf(p[i]);
    text.truncate(o);
    return text;
}

// The inverse of decodeUtf16. An escape writes one byte where other units write two, so the result
// can have an odd length and is cut to the bytes written.
QByteArray encodeUtf16(const QString& text, bool bigEndian) {
    const auto* s = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    QByteArray out(n * 2, Qt::Uninitialized);
    auto* d = reinterpret_cast<uchar*>(out.data());
    qsizetype o = 0;
    auto put = [&](char16_t u) {
        d[o++] = uchar(bigEndian ? u >> 8 : u & 0xFF);
        d[o++] = uchar(bigEndian ? u & 0xFF : u >> 8);
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = s[i];
        // Pairs are tested before escapes so that the low half of a real character is written as a
        // unit and not reduced to one byte.
        if (isHighSurrogate(u) && i + 1 < n && isLowSurrogate(s[i + 1])) {
            put(u);
            put(s[++i]);
        } else if (isEscape(u)) {
            d[o++] = uchar(u & 0xFF);
        } else {
            put(u);
        }
    }
    out.truncate(o);
    return out;
}

// Units up to 0xFF become the byte of the same value and escapes become their byte again. Any
// other character turns into "?", a surrogate pair into a single one, so the result is never
// longer than the text.
QByteArray encodeLatin1(const QString& text) {
    QByteArray out(text.size(), Qt::Uninitialized);
    const auto* s = reinterpret_cast<const char16_t*>(text.constData());
    qsizetype o = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = s[i];
        if (u <= 0xFF)
            out[o++] = char(u);
        else if (isEscape(u) && !(i > 0 && isHighSurrogate(s[i - 1])))
            out[o++] = char(u & 0xFF);
        else if (isHighSurrogate(u) && i + 1 < text.size() && isLowSurrogate(s[i + 1]))
            out[o++] = '?', ++i;
        else
            out[o++] = '?';
    }
    out.truncate(o);
    return out;
}

// `lossless` reaches only the three Japanese decoders. The UTF-8 and UTF-16 decoders escape
// malformed bytes whatever it says, which is why displayText cleans up the result once more.
QString decodeWith(const char* bytes, qsizetype size, Encoding encoding, bool lossless) {
    switch (encoding) {
    case Encoding::Utf8:
        return decodeUtf8(bytes, size);
    case Encoding::Windows31J:
        return detail::decodeWindows31J(bytes, size, lossless);
    case Encoding::EucJp:
        return detail::decodeEucJp(bytes, size, lossless);
    case Encoding::Iso2022Jp:
        return detail::decodeIso2022Jp(bytes, size, lossless);
    case Encoding::Utf16LE:
        return decodeUtf16(bytes, size, false);
    case Encoding::Utf16BE:
        return decodeUtf16(bytes, size, true);
    case Encoding::Latin1:
        // Each byte maps to the code point of the same value, so nothing is malformed and no
        // escapes arise.
        return QString::fromLatin1(bytes, size);
    }
    return QString();
}

inline char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
}

// Takes the name by value because it is lower-cased in place. An unknown name gives no value,
// which lets declaredAfter go on to a later declaration.
std::optional<Encoding> encodingOfName(QByteArray name) {
    for (char& c : name)
        c = lowerAscii(c);
    static const struct {
        const char* name;
        Encoding encoding;
    } names[] = {
        {"shift_jis", Encoding::Windows31J},
        {"shift-jis", Encoding::Windows31J},
        {"x-sjis", Encoding::Windows31J},
        {"sjis", Encoding::Windows31J},
        {"x-shift_jis", Encoding::Windows31J},
        {"shiftjis", Encoding::Windows31J},
        {"windows-31j", Encoding::Windows31J},
        {"cp932", Encoding::Windows31J},
        {"ms932", Encoding::Windows31J},
        {"ms_kanji", Encoding::Windows31J},
        {"csshiftjis", Encoding::Windows31J},
        {"x-ms-cp932", Encoding::Windows31J},
        {"windows-932", Encoding::Windows31J},
        {"csWindows31J", Encoding::Windows31J},
        {"euc-jp", Encoding::EucJp},
        {"x-euc-jp", Encoding::EucJp},
        {"eucjp", Encoding::EucJp},
        {"x-euc", Encoding::EucJp},
        {"cseucpkdfmtjapanese", Encoding::EucJp},
        {"euc-jp-ms", Encoding::EucJp},
        {"iso-2022-jp", Encoding::Iso2022Jp},
        {"csiso2022jp", Encoding::Iso2022Jp},
        {"jis", Encoding::Iso2022Jp},
        {"utf-8", Encoding::Utf8},
        {"utf8", Encoding::Utf8},
        {"unicode-1-1-utf-8", Encoding::Utf8},
        {"x-unicode20utf8", Encoding::Utf8},
        {"iso-8859-1", Encoding::Latin1},
        {"iso8859-1", Encoding::Latin1},
        {"latin1", Encoding::Latin1},
        {"l1", Encoding::Latin1},
        {"iso_8859-1", Encoding::Latin1},
        {"windows-1252", Encoding::Latin1},
        {"cp1252", Encoding::Latin1},
        {"x-cp1252", Encoding::Latin1},
    };
    for (const auto& entry : names) {
        // The comparison ignores case because the table itself has a mixed-case entry,
        // "csWindows31J", which a lower-cased name would not match exactly.
        if (name.compare(entry.name, Qt::CaseInsensitive) == 0)
            return entry.encoding;
    }
    return std::nullopt;
}

inline bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == ':';
}

// The encoding named after `keyword` ("charset" or "encoding") somewhere in `head`:
// keyword, blanks, "=", blanks, an optional quote, the name. The first known name wins.
std::optional<Encoding> declaredAfter(const QByteArray& head, const char* keyword) {
    const qsizetype keyLength = qstrlen(keyword);
    qsizetype from = 0;
    while (true) {
        const qsizetype at = head.indexOf(keyword, from); // callers pass a lower-cased head
        if (at < 0)
            return std::nullopt;
        qsizetype i = at + keyLength;
        // The next search starts behind this keyword, so each round moves forward and the loop
        // ends when indexOf finds no more.
        from = i;
        auto skipBlanks = [&] {
            while (i < head.size() && (head[i] == ' ' || head[i] == '\t' || head[i] == '\r' || head[i] == '\n'))
                ++i;
        };
        skipBlanks();
        // The keyword without "=" is ordinary text, such as the word in a sentence; the search
        // goes on.
        if (i >= head.size() || head[i] != '=')
            continue;
        ++i;
        skipBlanks();
        if (i < head.size() && (head[i] == '"' || head[i] == '\''))
            ++i;
        const qsizetype start = i;
        while (i < head.size() && isNameChar(head[i]))
            ++i;
        if (i > start) {
            if (auto e = encodingOfName(head.mid(start, i - start)))
                return e;
        }
    }
}

// An XML declaration is asked first, and only when the text starts with one after optional blanks.
// If it names no known encoding, "charset" is looked for in the whole window. The window is
// lower-cased first because declaredAfter searches with lower-case keywords.
std::optional<Encoding> declaredEncoding(const QByteArray& bytes) {
    QByteArray head = bytes.left(kDeclarationWindow);
    for (char& c : head)
        c = lowerAscii(c);
    qsizetype start = 0;
    while (start < head.size() &&
           (head[start] == ' ' || head[start] == '\t' || head[start] == '\r' || head[start] == '\n'))
        ++start;
    if (head.mid(start, 5) == "<?xml") {
        const qsizetype end = head.indexOf("?>", start);
        // Without a closing "?>" the length -1 makes mid() take everything to the end of the
        // window.
        if (auto e = declaredAfter(head.mid(start, end < 0 ? -1 : end - start), "encoding"))
            return e;
    }
    return declaredAfter(head, "charset");
}

// ISO-2022-JP uses 7-bit bytes only, so one byte of 0x80 or more rules it out. At least one escape
// sequence ESC $ B or ESC $ @, which switches to the two-byte set, must also be present; plain
// ASCII therefore gives false.
bool looksLikeIso2022Jp(const QByteArray& bytes) {
    bool designated = false;
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (p[i] >= 0x80)
            return false;
        if (p[i] == 0x1B && i + 2 < bytes.size() && p[i + 1] == '$' && (p[i + 2] == 'B' || p[i + 2] == '@'))
            designated = true;
    }
    return designated;
}

} // namespace

// Applies the same sequence rule as decodeUtf8, so a text that passes decodes without a single
// escape. Empty and pure ASCII input pass as well.
bool isValidUtf8(const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        while (i + 8 <= size && asciiWord(p + i))
            i += 8;
        if (i >= size)
            break;
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        const int length = utf8SequenceLength(p + i, size - i);
        if (!length)
            return false;
        i += length;
    }
    return true;
}

// Goes from the strongest evidence to the weakest: a byte order mark, a "<" in UTF-16 form, a
// declared name, and last the bytes themselves. byteOrderMark may be null; otherwise it is set on
// each path, to true only when a mark was found.
Encoding detectEncoding(const QByteArray& bytes, bool* byteOrderMark) {
    if (byteOrderMark)
        *byteOrderMark = false;
    auto withMark = [&](Encoding e) {
        if (byteOrderMark)
            *byteOrderMark = true;
        return e;
    };
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return withMark(Encoding::Utf8);
    if (bytes.startsWith("\xFF\xFE"))
        return withMark(Encoding::Utf16LE);
    if (bytes.startsWith("\xFE\xFF"))
        return withMark(Encoding::Utf16BE);
    // A "<" next to a zero byte shows UTF-16 markup without a mark, and the zero's position gives
    // the byte order. The mark flag stays false, so decodeForeign skips nothing.
    if (bytes.size() >= 2 && bytes[0] == '<' && bytes[1] == '\0')
        return Encoding::Utf16LE;
    if (bytes.size() >= 2 && bytes[0] == '\0' && bytes[1] == '<')
        return Encoding::Utf16BE;
    // A declared name wins over the content tests below, even if the bytes do not fit it.
    if (auto declared = declaredEncoding(bytes))
        return *declared;
    // This must come before the UTF-8 test: ISO-2022-JP consists of ASCII bytes and would pass as
    // valid UTF-8.
    if (looksLikeIso2022Jp(bytes))
        return Encoding::Iso2022Jp;
    if (isValidUtf8(bytes))
        return Encoding::Utf8;
    return Encoding::Windows31J;
}

// True only for a mark or a known declared name; an encoding that detectEncoding inferred from the
// content does not count.
bool declaresEncoding(const QByteArray& bytes) {
    bool mark = false;
    detectEncoding(bytes, &mark);
    return mark || declaredEncoding(bytes).has_value();
}

QString decode(const QByteArray& bytes, Encoding encoding) {
    return decodeWith(bytes.constData(), bytes.size(), encoding, true);
}

// Escape units go out as the bytes they stand for in the encoders shown here, so undecodable input
// survives a decode and encode in the same encoding.
QByteArray encode(const QString& text, Encoding encoding) {
    switch (encoding) {
    case Encoding::Utf8:
        return encodeUtf8(text, true);
    case Encoding::Windows31J:
        return detail::encodeWindows31J(text);
    case Encoding::EucJp:
        return detail::encodeEucJp(text);
    case Encoding::Iso2022Jp:
        return detail::encodeIso2022Jp(text);
    case Encoding::Utf16LE:
        return encodeUtf16(text, false);
    case Encoding::Utf16BE:
        return encodeUtf16(text, true);
    case Encoding::Latin1:
        return encodeLatin1(text);
    }
    return QByteArray();
}

// Checks by a full round trip. U+3042 in Latin-1 comes back as "?" and fails. Escapes can fail
// too: those for C3 and A9 side by side encode to valid UTF-8 and come back as the single
// character U+00E9.
bool carriesText(const QString& text, Encoding encoding) {
    return decode(encode(text, encoding), encoding) == text;
}

namespace {

// Meaningful only for UTF-8 and the two UTF-16 forms, the encodings for which detectEncoding
// reports a mark.
qsizetype markLength(Encoding encoding) {
    return encoding == Encoding::Utf8 ? 3 : 2;
}

} // namespace

// The mark is left out of the text and remembered in byteOrderMark, from which encodeForeign
// writes it again.
DecodedText decodeForeign(const QByteArray& bytes) {
    DecodedText result;
    result.encoding = detectEncoding(bytes, &result.byteOrderMark);
    if (result.byteOrderMark) {
        const qsizetype skip = markLength(result.encoding);
        result.text = decodeWith(bytes.constData() + skip, bytes.size() - skip, result.encoding, true);
    } else {
        result.text = decode(bytes, result.encoding);
    }
    return result;
}

QByteArray encodeForeign(const DecodedText& text) {
    QByteArray body = encode(text.text, text.encoding);
    if (!text.byteOrderMark)
        return body;
    switch (text.encoding) {
    case Encoding::Utf8:
        return "\xEF\xBB\xBF" + body;
    case Encoding::Utf16LE:
        return QByteArray("\xFF\xFE", 2) + body;
    case Encoding::Utf16BE:
        return QByteArray("\xFE\xFF", 2) + body;
    // The remaining encodings have no mark, so the flag has no effect on them.
    default:
        return body;
    }
}

namespace {

// Index of the first lone escape unit at or after `from`, or -1.
qsizetype nextEscape(const char16_t* s, qsizetype n, qsizetype from) {
    for (qsizetype i = from; i < n; ++i) {
        // Pairs are stepped over whole, because the low half of a character could otherwise pass
        // for an escape. For the same reason `from` must not point into the middle of a pair.
        if (isHighSurrogate(s[i]) && i + 1 < n && isLowSurrogate(s[i + 1])) {
            ++i;
            continue;
        }
        if (isEscape(s[i]))
            return i;
    }
    return -1;
}

} // namespace

QString displayText(const QString& text) {
    const auto* s = reinterpret_cast<const char16_t*>(text.constData());
    qsizetype i = nextEscape(s, text.size(), 0);
    if (i < 0)
        return text;
    // The copy detaches at the first write, so s still points at the unchanged text while the
    // search continues. One unit replaces one unit, which keeps the length and the indexes valid.
    QString out = text;
    while (i >= 0) {
        out[i] = QChar(0xFFFD);
        i = nextEscape(s, text.size(), i + 1);
    }
    return out;
}

// Gives undecoded bytes a second chance in another encoding: each run of neighbouring escapes is
// turned back into bytes and decoded as `encoding`. With UTF-8, the escapes for C3 A9 show as
// U+00E9. The length can change, unlike in the overload without an encoding.
QString displayText(const QString& text, Encoding encoding) {
    const auto* s = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    qsizetype i = nextEscape(s, n, 0);
    if (i < 0)
        return text;
    QString out;
    out.reserve(n);
    qsizetype copied = 0;
    while (i >= 0) {
        out.append(QStringView(text).mid(copied, i - copied));
        QByteArray run;
        // The whole run is collected before decoding, since a multi-byte character can be
        // recognised only with its bytes together.
        while (i < n && isEscape(s[i])) {
            run.append(char(s[i] & 0xFF));
            ++i;
        }
        // The inner displayText turns whatever is still escaped after the second decoding into
        // U+FFFD.
        out.append(displayText(decodeWith(run.constData(), run.size(), encoding, false)));
        // Text up to here is done; the next plain stretch, or the tail after the loop, is copied
        // from this index.
        copied = i;
        i = nextEscape(s, n, i);
    }
    out.append(QStringView(text).mid(copied));
    return out;
}

// Reads UTF-8 with or without a mark and falls back to Windows-31J when the bytes are not valid
// UTF-8. Nothing stays escaped in the result: bytes that cannot be decoded are shown as U+FFFD, so
// their values are not kept.
QString decodeOwnFile(const QByteArray& bytes) {
    const qsizetype skip = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    if (skip == 0 && isValidUtf8(bytes))
        return decodeUtf8(bytes.constData(), bytes.size());
    const QByteArray body = skip ? bytes.mid(skip) : bytes;
    if (isValidUtf8(body))
        return decodeUtf8(body.constData(), body.size());
    return displayText(detail::decodeWindows31J(body.constData(), body.size(), false));
}

// Writes no mark, and turns escapes and lone surrogates into U+FFFD, so the output is well-formed
// UTF-8.
QByteArray encodeOwnFile(const QString& text) {
    return encodeUtf8(text, false);
}

OwnFileTextWriter::OwnFileTextWriter(FileOutput& out) : m_out(out), m_buffer(new uchar[BufferSize]) {}

// Writes nothing out: bytes still in the buffer reach the output only through finish().
OwnFileTextWriter::~OwnFileTextWriter() = default;

// Pieces may be cut anywhere, even inside a surrogate pair: a high surrogate at the end of a piece
// waits in m_pendingHigh for the next call. m_units counts UTF-16 units, not bytes, and includes
// the waiting one at once.
void OwnFileTextWriter::write(QStringView text) {
    const auto* s = reinterpret_cast<const char16_t*>(text.data());
    qsizetype n = text.size();
    m_units += n;
    if (n == 0)
        return;
    if (m_pendingHigh) {
        // The pair began at the end of the previous piece.
        const char16_t pair[2] = {m_pendingHigh, s[0]};
        const bool joined = isLowSurrogate(s[0]);
        m_pendingHigh = 0;
        room(4);
        // If the new piece does not start with a low surrogate, only the held unit is encoded, as
        // U+FFFD, and s[0] is left for the normal path below.
        m_used += encodeUtf8Units(pair, joined ? 2 : 1, m_buffer.get() + m_used, false);
        if (joined) {
            ++s;
            --n;
        }
    }
    // n can be 0 here, when the piece was just the low half of the held pair.
    if (n > 0 && isHighSurrogate(s[n - 1])) {
        m_pendingHigh = s[n - 1];
        --n;
    }
    while (n > 0) {
        // With 192 bytes free, the division by three bytes a unit allows at least 64 units, so the
        // loop still moves forward after giving one unit back for a split pair.
        room(3 * 64);
        qsizetype take = std::min<qsizetype>(n, (BufferSize - m_used) / 3);
        // A slice never ends between the two halves of a pair.
        if (take < n && isHighSurrogate(s[take - 1]))
            --take;
        // The encoder copies runs of ASCII (most of a list: paths, addresses, separators) eight
        // units at a time.
        m_used += encodeUtf8Units(s, take, m_buffer.get() + m_used, false);
        s += take;
        n -= take;
    }
}

// Latin-1 characters can never complete a surrogate pair, so a held high surrogate is settled
// first. It was already counted in m_units by write() and is not counted again.
void OwnFileTextWriter::writeLatin1(const char* chars, qsizetype length) {
    if (length <= 0)
        return;
    if (m_pendingHigh) {
        // A high surrogate followed by no low one is written as a lone one.
        const char16_t lone = m_pendingHigh;
        m_pendingHigh = 0;
        room(3);
        m_used += encodeUtf8Units(&lone, 1, m_buffer.get() + m_used, false);
    }
    m_units += length;
    const auto* s = reinterpret_cast<const uchar*>(chars);
    while (length > 0) {
        // A Latin-1 byte needs at most two bytes of UTF-8, so 128 free bytes take at least 64
        // characters.
        room(2 * 64);
        const qsizetype take = std::min<qsizetype>(length, (BufferSize - m_used) / 2);
        uchar* d = m_buffer.get() + m_used;
        qsizetype i = 0;
        // Eight ASCII bytes at a time go as they are.
        for (quint64 eight; i + 8 <= take; i += 8) {
            std::memcpy(&eight, s + i, 8);
            // The word is not consumed: the loop below starts at its first byte and handles the
            // rest of this slice one byte at a time.
            if (eight & 0x8080808080808080ull)
                break;
            std::memcpy(d, &eight, 8);
            d += 8;
        }
        for (; i < take; ++i) {
            const uchar c = s[i];
            // From 0x80 up the value is spread over two bytes: E9 becomes C0 | 3 = C3 and 80 | 29
            // = A9.
            if (c < 0x80) {
                *d++ = c;
            } else {
                *d++ = uchar(0xC0 | (c >> 6));
                *d++ = uchar(0x80 | (c & 0x3F));
            }
        }
        m_used = d - m_buffer.get();
        s += take;
        length -= take;
    }
}

// Must be called after the last piece. A high surrogate still waiting can no longer be completed
// and is written as U+FFFD; then the buffer is emptied. The result is false if any append failed
// along the way.
bool OwnFileTextWriter::finish() {
    if (m_pendingHigh) {
        const char16_t lone = m_pendingHigh;
        m_pendingHigh = 0;
        room(3);
        m_used += encodeUtf8Units(&lone, 1, m_buffer.get() + m_used, false);
    }
    drain();
    return m_ok;
}

// Makes room by emptying the whole buffer, so a request must not exceed BufferSize.
void OwnFileTextWriter::room(qsizetype bytes) {
    if (BufferSize - m_used < bytes)
        drain();
}

void OwnFileTextWriter::drain() {
    // append stands first so that it is called even after an earlier failure, while m_ok, once
    // false, stays false.
    if (m_used > 0)
        m_ok = m_out.append(reinterpret_cast<const char*>(m_buffer.get()), m_used) && m_ok;
    // The buffer counts as empty even when the append failed, so later pieces still find room and
    // the failure shows only in finish().
    m_used = 0;
}

int windows31JByteLength(const QString& text) {
    return detail::windows31JLength(text);
}

} // namespace platform
