// Windows-31J (code page 932) and the two JIS X 0208 based encodings derived from the same
// table: EUC-JP and ISO-2022-JP. The table comes from glibc's CP932 converter (see
// tools/gen_cp932_table.py); Qt's and ICU's converters are not used because they change
// control codes and lose undecodable bytes.

#include "platform/CodecDetail.h"

#include <array>
#include <memory>

namespace platform::detail {

namespace {

#include "platform/Windows31JTable.inc"

// Marks a table cell with no character. U+FFFF is a noncharacter, so no real decoding result can
// be mistaken for it.
constexpr char16_t kInvalid = 0xFFFF;
// Marks a character with no code. 0xFF is not a lead byte, so no double-byte code can equal it.
constexpr char16_t kNoCode = 0xFFFF;

// The gap between the two lead ranges, 0xA0..0xDF, is left to single bytes, the half-width
// katakana among them.
constexpr bool isLead(uchar b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
constexpr bool isTrail(uchar b) {
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

// Unchecked lookup: the lead must pass isLead and the trail isTrail. The two lead ranges are
// joined into consecutive rows: 0x81..0x9F give 0..30 and 0xE0..0xFC give 31..59. Column 0x7F -
// 0x40 stays in the table although no valid trail reaches it.
inline char16_t decodePair(uchar lead, uchar trail) {
    const int row = lead < 0xA0 ? lead - 0x81 : lead - 0xE0 + 31;
    return kW31JDouble[row][trail - 0x40];
}

// Character -> preferred Windows-31J code (a single byte below 0x100), kNoCode when the
// character has none. Built once from the sorted pair list; 128 KiB.
const char16_t* encodeTable() {
    // A function-local static: the first call builds the table, even when several threads arrive
    // at once, and later calls only return the pointer.
    static const std::unique_ptr<char16_t[]> table = [] {
        auto t = std::make_unique<char16_t[]>(0x10000);
        // Filled with kNoCode instead of being left at zero, because 0 is a real code, that of
        // U+0000.
        std::fill(t.get(), t.get() + 0x10000, kNoCode);
        t[0] = 0;
        for (const auto& pair : kW31JEncodePairs)
            t[pair[0]] = pair[1];
        return t;
    }();
    return table.get();
}

// JIS X 0208 row/cell (1..94 each) of a double-byte Windows-31J code, or 0 when the code lies
// outside the 94 rows.
inline int sjisToJis(char16_t code) {
    // Each lead byte covers two rows of 94 cells; the trail tells which. For 0x889F, lead 0x88
    // gives row 15, trail 0x9F moves to row 16 and gives cell 1, so the result is 0x1001.
    const uchar lead = code >> 8;
    const uchar trail = code & 0xFF;
    int row;
    if (lead >= 0x81 && lead <= 0x9F)
        row = (lead - 0x81) * 2 + 1;
    else if (lead >= 0xE0 && lead <= 0xEF)
        row = (lead - 0xE0) * 2 + 63;
    else
        return 0;
    int cell;
    if (trail >= 0x9F) {
        ++row;
        cell = trail - 0x9E;
    } else {
        // Trails skip 0x7F, so those from 0x80 up lose one more: 0x7E is cell 63 and 0x80 is cell
        // 64.
        cell = trail - 0x3F - (trail >= 0x80 ? 1 : 0);
    }
    if (cell < 1 || cell > 94)
        return 0;
    // Row and cell are both at least 1 here, which leaves 0 free to mean "none".
    return (row << 8) | cell;
}

// The inverse of sjisToJis for rows and cells 1..94, which callers must ensure. Row 16, cell 1
// gives lead 0x81 + 7 = 0x88 and, the row being even, trail 0x9F.
inline char16_t jisToSjis(int row, int cell) {
    const uchar lead = row <= 62 ? 0x81 + (row - 1) / 2 : 0xE0 + (row - 63) / 2;
    const uchar trail = (row & 1) ? cell + 0x3F + (cell >= 64 ? 1 : 0) : cell + 0x9E;
    return char16_t((lead << 8) | trail);
}

// The JIS X 0208 row/cell a character encodes to, or 0.
inline int jisOf(char16_t u) {
    // Codes below 0x100 are single bytes and have no row. The extension codes with leads 0xF0 and
    // up get 0 from sjisToJis, so EUC-JP and ISO-2022-JP cannot carry those characters.
    const char16_t code = encodeTable()[u];
    if (code == kNoCode || code < 0x100)
        return 0;
    return sjisToJis(code);
}

// Output buffer for decoders: never more units than input bytes.
struct Out {
    QString text;
    char16_t* d;
    qsizetype o = 0;
    // `text` must stay declared before `d`, since members are initialised in that order and `d`
    // points into it. put() and escape() do no bounds check: a decoder may store at most one unit
    // for each byte it consumes.
    explicit Out(qsizetype size) : text(size, Qt::Uninitialized), d(reinterpret_cast<char16_t*>(text.data())) {}
    void put(char16_t u) { d[o++] = u; }
    void escape(uchar b) { d[o++] = escapeOf(b); }
    // Moves the text out, so it may be called only once, as the last step.
    QString finish() {
        text.truncate(o);
        return std::move(text);
    }
};

} // namespace

QString decodeWindows31J(const char* bytes, qsizetype size, bool lossless) {
    const auto* p = reinterpret_cast<const uchar*>(bytes);
    const char16_t* enc = encodeTable();
    Out out(size);
    qsizetype i = 0;
    while (i < size) {
        const uchar b = p[i];
        if (b < 0x80) {
            out.put(b);
            ++i;
            continue;
        }
        if (isLead(b) && i + 1 < size && isTrail(p[i + 1])) {
            const char16_t u = decodePair(b, p[i + 1]);
            if (u != kInvalid) {
                // The pair is kept as a character only if that character encodes back to the same
                // code. 0xED40 fails this, so the lossless form holds its two bytes escaped, while
                // the other form gets the character.
                if (lossless && enc[u] != ((b << 8) | p[i + 1])) {
                    out.escape(b);
                    out.escape(p[i + 1]);
                } else {
                    out.put(u);
                }
                i += 2;
                continue;
            }
        }
        // Also reached by a lead byte at the end of the input or before a bad trail. Only this one
        // byte is consumed, so the next is read afresh and an ASCII character after a stray lead
        // survives.
        const char16_t u = kW31JSingle[b];
        if (u != kInvalid)
            out.put(u);
        else
            out.escape(b);
        ++i;
    }
    return out.finish();
}

QByteArray encodeWindows31J(const QString& text) {
    const char16_t* enc = encodeTable();
    const auto* s = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    // A unit yields at most two bytes, so the unchecked writes below stay inside the buffer.
    QByteArray out(n * 2, Qt::Uninitialized);
    char* d = out.data();
    qsizetype o = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = s[i];
        if (u < 0x80) {
            d[o++] = char(u);
            continue;
        }
        // Must come before the escape test: the low half of a pair may lie in the escape range.
        // U+1F431 is D83D DC31, and its second unit taken alone would be written as the byte 0x31.
        if (isHighSurrogate(u) && i + 1 < n && isLowSurrogate(s[i + 1])) {
            d[o++] = '?'; // no character outside the BMP exists in Windows-31J
            ++i;
            continue;
        }
        if (isEscape(u)) {
            d[o++] = char(u & 0xFF);
            continue;
        }
        const char16_t code = enc[u];
        if (code == kNoCode) {
            d[o++] = '?';
        } else if (code < 0x100) {
            d[o++] = char(code);
        } else {
            d[o++] = char(code >> 8);
            d[o++] = char(code & 0xFF);
        }
    }
    out.truncate(o);
    return out;
}

// Follows the branches of encodeWindows31J without building the bytes: a surrogate pair, an
// escaped byte and an unmappable character ("?") count 1 each.
int windows31JLength(const QString& text) {
    const char16_t* enc = encodeTable();
    const auto* s = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    qsizetype length = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = s[i];
        if (isHighSurrogate(u) && i + 1 < n && isLowSurrogate(s[i + 1]))
            ++i;
        else if (!isEscape(u) && enc[u] != kNoCode && enc[u] >= 0x100)
            ++length;
        ++length;
    }
    return int(qMin<qsizetype>(length, INT_MAX));
}

QString decodeEucJp(const char* bytes, qsizetype size, bool lossless) {
    const auto* p = reinterpret_cast<const uchar*>(bytes);
    Out out(size);
    qsizetype i = 0;
    auto isEucByte = [](uchar b) { return b >= 0xA1 && b <= 0xFE; };
    while (i < size) {
        const uchar b = p[i];
        if (b < 0x80) {
            out.put(b);
            ++i;
            continue;
        }
        // Half-width katakana take the prefix 0x8E: 8E B1 becomes U+FF71.
        if (b == 0x8E && i + 1 < size && p[i + 1] >= 0xA1 && p[i + 1] <= 0xDF) {
            out.put(char16_t(0xFF61 + (p[i + 1] - 0xA1)));
            i += 2;
            continue;
        }
        if (b == 0x8F && i + 2 < size && isEucByte(p[i + 1]) && isEucByte(p[i + 2])) {
            // JIS X 0212 is not in the table: keep the three bytes together.
            out.escape(b);
            // Escaping 0x8F alone would let the two bytes after it be decoded as an unrelated JIS
            // X 0208 character.
            out.escape(p[i + 1]);
            out.escape(p[i + 2]);
            i += 3;
            continue;
        }
        if (isEucByte(b) && i + 1 < size && isEucByte(p[i + 1])) {
            // The table is indexed by Windows-31J codes, so the pair goes through jisToSjis: B0 A1
            // is row 16, cell 1, looked up as 0x889F.
            const int row = b - 0xA0;
            const int cell = p[i + 1] - 0xA0;
            {
                const char16_t code = jisToSjis(row, cell);
                const char16_t u = decodePair(code >> 8, code & 0xFF);
                if (u != kInvalid) {
                    if (lossless && jisOf(u) != ((row << 8) | cell)) {
                        out.escape(b);
                        out.escape(p[i + 1]);
                    } else {
                        out.put(u);
                    }
                    i += 2;
                    continue;
                }
            }
        }
        // One byte only, so decoding resumes at the very next byte.
        out.escape(b);
        ++i;
    }
    return out.finish();
}

QByteArray encodeEucJp(const QString& text) {
    const auto* s = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    QByteArray out(n * 2, Qt::Uninitialized);
    char* d = out.data();
    qsizetype o = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = s[i];
        if (u < 0x80) {
            d[o++] = char(u);
        } else if (isHighSurrogate(u) && i + 1 < n && isLowSurrogate(s[i + 1])) {
            d[o++] = '?';
            ++i;
        } else if (isEscape(u)) {
            d[o++] = char(u & 0xFF);
        } else if (u >= 0xFF61 && u <= 0xFF9F) {
            // Tested before jisOf, which returns 0 for these characters because their Windows-31J
            // codes are single bytes.
            d[o++] = char(0x8E);
            d[o++] = char(u - 0xFF61 + 0xA1);
        } else if (const int jis = jisOf(u)) {
            d[o++] = char((jis >> 8) + 0xA0);
            d[o++] = char((jis & 0xFF) + 0xA0);
        } else {
            const char16_t code = encodeTable()[u];
            d[o++] = (code < 0x80) ? char(code) : '?'; // one-way mappings such as U+00A5 -> 0x5C
        }
    }
    out.truncate(o);
    return out;
}

namespace {

// The order matters: encodeIso2022Jp uses the value as an index into its list of designation
// sequences.
enum class JisMode { Ascii, Roman, Jis0208, Katakana };

// Recognises the designations ISO-2022-JP pages use: ESC ( B, ESC ( J, ESC ( I, ESC $ @, ESC $ B.
// Returns the sequence length (3) and sets `mode`, or 0.
int designation(const uchar* p, qsizetype left, JisMode* mode) {
    // A sequence cut off by the end of the input is no designation; `mode` is then left as it was.
    if (left < 3 || p[0] != 0x1B)
        return 0;
    if (p[1] == '(' && p[2] == 'B')
        *mode = JisMode::Ascii;
    else if (p[1] == '(' && p[2] == 'J')
        *mode = JisMode::Roman;
    else if (p[1] == '(' && p[2] == 'I')
        *mode = JisMode::Katakana;
    else if (p[1] == '$' && (p[2] == '@' || p[2] == 'B'))
        *mode = JisMode::Jis0208;
    else
        return 0;
    return 3;
}

} // namespace

// The lossless decoder keeps designations as escaped bytes and the encoder follows the mode
// those bytes select, so a decoded page encodes back to the same bytes; the encoder designates
// by itself only for characters that the current mode cannot carry (new text).
QString decodeIso2022Jp(const char* bytes, qsizetype size, bool lossless) {
    const auto* p = reinterpret_cast<const uchar*>(bytes);
    Out out(size);
    JisMode mode = JisMode::Ascii;
    qsizetype i = 0;
    while (i < size) {
        const uchar b = p[i];
        if (b == 0x1B) {
            if (designation(p + i, size - i, &mode)) {
                if (lossless) {
                    for (int k = 0; k < 3; ++k)
                        out.escape(p[i + k]);
                }
                i += 3;
            } else {
                // Only the ESC is escaped; the bytes after it are decoded in the current mode.
                out.escape(b);
                ++i;
            }
            continue;
        }
        if (b >= 0x80) {
            out.escape(b);
            ++i;
            continue;
        }
        // Control codes and the space pass through in every mode and do not change it, so a
        // double-byte mode lasts across line ends until the next designation.
        const bool control = b < 0x21 || b == 0x7F;
        if (mode == JisMode::Ascii || mode == JisMode::Roman || control) {
            out.put(b);
            ++i;
        } else if (mode == JisMode::Katakana) {
            if (b <= 0x5F)
                out.put(char16_t(0xFF61 + (b - 0x21)));
            else
                out.escape(b);
            ++i;
        } else if (i + 1 < size && p[i + 1] >= 0x21 && p[i + 1] <= 0x7E) {
            const int row = b - 0x20;
            const int cell = p[i + 1] - 0x20;
            const char16_t code = jisToSjis(row, cell);
            const char16_t u = decodePair(code >> 8, code & 0xFF);
            if (u != kInvalid && (!lossless || jisOf(u) == ((row << 8) | cell))) {
                out.put(u);
            } else {
                // An unusable pair is consumed whole, which keeps the following pairs aligned.
                out.escape(b);
                out.escape(p[i + 1]);
            }
            i += 2;
        } else {
            out.escape(b);
            ++i;
        }
    }
    return out.finish();
}

QByteArray encodeIso2022Jp(const QString& text) {
    const auto* s = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    QByteArray out;
    out.reserve(n * 2 + 8);
    JisMode mode = JisMode::Ascii;
    bool designatedHere = false; // the encoder itself left ASCII and must return at the end
    uchar pending[3];
    int pendingLength = 0;
    auto designate = [&](JisMode to) {
        static const char* const sequences[] = {"\x1B(B", "\x1B(J", "\x1B$B", "\x1B(I"};
        out.append(sequences[int(to)], 3);
        mode = to;
        designatedHere = to != JisMode::Ascii;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = s[i];
        if (isEscape(u)) {
            // Raw bytes from the original page: follow the designations they spell.
            const uchar b = u & 0xFF;
            out.append(char(b));
            if (b == 0x1B)
                pendingLength = 0;
            if (b == 0x1B || pendingLength > 0) {
                // Collects three bytes from an ESC on. A second ESC starts over and an ordinary
                // character drops the collection, so at most three are ever stored.
                pending[pendingLength++] = b;
                if (pendingLength == 3) {
                    JisMode m;
                    if (designation(pending, 3, &m)) {
                        mode = m;
                        // The mode now comes from the page's own bytes, so the encoder must not
                        // add a return to ASCII at the line end; that would change the page.
                        designatedHere = false;
                    }
                    pendingLength = 0;
                }
            }
            continue;
        }
        pendingLength = 0;
        if (u < 0x21 || u == 0x7F) {
            // Lines with new text end in ASCII: U+4E9C alone is written as ESC $ B, 30 21, ESC (
            // B.
            if ((u == '\r' || u == '\n') && designatedHere && mode != JisMode::Ascii)
                designate(JisMode::Ascii);
            out.append(char(u));
            continue;
        }
        int jis = 0;
        if (u >= 0xFF61 && u <= 0xFF9F) {
            if (mode != JisMode::Katakana)
                designate(JisMode::Katakana);
            out.append(char(u - 0xFF61 + 0x21));
            continue;
        }
        if (u >= 0x80 && !(isHighSurrogate(u) || isLowSurrogate(u)))
            jis = jisOf(u);
        if (jis) {
            if (mode != JisMode::Jis0208)
                designate(JisMode::Jis0208);
            out.append(char((jis >> 8) + 0x20));
            out.append(char((jis & 0xFF) + 0x20));
            continue;
        }
        if (isHighSurrogate(u) && i + 1 < n && isLowSurrogate(s[i + 1]))
            ++i;
        // Roman mode is left alone, so text after a page's ESC ( J gains no extra designation. In
        // the other modes a single byte, "?" included, would be misread as kana or half a pair.
        if (mode != JisMode::Ascii && mode != JisMode::Roman)
            designate(JisMode::Ascii);
        out.append(u < 0x80 ? char(u) : '?');
    }
    if (designatedHere && mode != JisMode::Ascii)
        designate(JisMode::Ascii);
    return out;
}

} // namespace platform::detail
