#include "catalogue/PackedTexts.h"

#include "catalogue/RecordIndex.h"

#include <QChar>
#include <QSysInfo>
#include <QtEndian>

#include <array>
#include <cstring>

namespace catalogue {

namespace {

// The prefix is (length * 2 + wide) in 7-bit groups, low group first, the high bit of a byte
// saying that another group follows: one byte for a text of up to 63 characters.
int prefixSize(quint64 value) {
    int n = 1;
    while (value >= 0x80) {
        value >>= 7;
        ++n;
    }
    return n;
}

bool fitsOneByte(QStringView text) {
    // One pass without an early exit, which the compiler turns into wide operations.
    const char16_t* units = text.utf16();
    char16_t all = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        all |= units[i];
    return all <= 0xFF;
}

// The lower case of every character below U+0100 lies below U+0100 too, and none of them has a
// lower case of more than one character, so such texts are lowered character by character.
const std::array<char16_t, 256>& lowerLatin1() {
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (int c = 0; c < 256; ++c)
            t[c] = QChar(char16_t(c)).toLower().unicode();
        return t;
    }();
    return table;
}

// A hash over UTF-16 code units, mixed four units (one 64-bit word, the first unit lowest) at a
// time, so a text stored one byte per character hashes like the same text in UTF-16. The words
// are gathered four units at a time by the loops below; only the last, partial word goes unit
// by unit.
struct UnitHash {
    quint64 h = 0xcbf29ce484222325ull;
    void mix(quint64 word) {
        h = (h ^ word) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    }
    std::size_t result(qsizetype units) const { return spreadHash(h ^ quint64(units)); }
};

// Four bytes b0..b3 as the word of the four units U+00b0..U+00b3.
quint64 widenFour(quint32 bytes) {
    quint64 x = bytes;
    x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
    return (x | (x << 8)) & 0x00FF00FF00FF00FFull;
}

std::size_t hashOfBytes(const char* chars, qsizetype length) {
    UnitHash h;
    qsizetype i = 0;
    for (; i + 4 <= length; i += 4) {
        quint32 four;
        std::memcpy(&four, chars + i, sizeof four);
        h.mix(widenFour(qFromLittleEndian(four)));
    }
    if (i < length) {
        quint64 word = 0;
        for (int k = 0; i < length; ++i, ++k)
            word |= quint64(uchar(chars[i])) << (16 * k);
        h.mix(word);
    }
    return h.result(length);
}

// units points at UTF-16 code units in memory order, not necessarily aligned.
std::size_t hashOfUnits(const void* units, qsizetype length) {
    const char* p = static_cast<const char*>(units);
    UnitHash h;
    qsizetype i = 0;
    for (; i + 4 <= length; i += 4) {
        quint64 word = 0;
        if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
            std::memcpy(&word, p + 2 * i, sizeof word);
        } else {
            for (int k = 0; k < 4; ++k) {
                char16_t u;
                std::memcpy(&u, p + 2 * (i + k), sizeof u);
                word |= quint64(u) << (16 * k);
            }
        }
        h.mix(word);
    }
    if (i < length) {
        quint64 word = 0;
        for (int k = 0; i < length; ++i, ++k) {
            char16_t u;
            std::memcpy(&u, p + 2 * i, sizeof u);
            word |= quint64(u) << (16 * k);
        }
        h.mix(word);
    }
    return h.result(length);
}

// The same for a text of units below U+0100 lowered through the table; unitAt (i) gives unit i.
template <typename UnitAt> std::size_t hashOfLowered(qsizetype length, UnitAt unitAt) {
    const auto& lower = lowerLatin1();
    UnitHash h;
    qsizetype i = 0;
    for (; i + 4 <= length; i += 4)
        h.mix(quint64(lower[unitAt(i)]) | quint64(lower[unitAt(i + 1)]) << 16 | quint64(lower[unitAt(i + 2)]) << 32 |
              quint64(lower[unitAt(i + 3)]) << 48);
    if (i < length) {
        quint64 word = 0;
        for (int k = 0; i < length; ++i, ++k)
            word |= quint64(lower[unitAt(i)]) << (16 * k);
        h.mix(word);
    }
    return h.result(length);
}

// The bytes of a text after its length prefix (UTF-16 units start on an even address: a text
// begins one byte later when its prefix would end on an odd one; blocks start on even ones).
qsizetype storedBytes(qsizetype prefix, qsizetype length, bool wide) {
    return prefix + length * (wide ? 2 : 1);
}

} // namespace

quint32 PackedTexts::add(QStringView text) {
    if (text.isEmpty())
        return Empty;
    const bool wide = !fitsOneByte(text);
    const quint64 head = quint64(text.size()) * 2 + (wide ? 1 : 0);
    const qsizetype prefix = prefixSize(head);
    const qsizetype bytes = storedBytes(prefix, text.size(), wide);
    quint32 offset = 0;
    char* p = room(bytes, wide ? prefix : -1, offset);
    for (quint64 v = head; v >= 0x80; v >>= 7)
        *p++ = char(0x80 | (v & 0x7F));
    *p++ = char(head >> (7 * (prefix - 1)));
    if (wide) {
        Q_ASSERT((quintptr(p) & 1) == 0);
        std::memcpy(p, text.utf16(), size_t(text.size()) * 2);
    } else {
        const char16_t* units = text.utf16();
        for (qsizetype i = 0; i < text.size(); ++i)
            p[i] = char(units[i]);
    }
    return offset;
}

char* PackedTexts::room(qsizetype bytes, qsizetype evenAt, quint32& offset) {
    // One byte of padding when the byte evenAt bytes into the text would lie on an odd place.
    const auto padding = [&](qsizetype at) { return evenAt >= 0 && ((at + evenAt) & 1) ? 1 : 0; };
    const qsizetype next = qsizetype(m_blocks.size()) * BlockSize;
    if (padding(0) + bytes > BlockSize) {
        // A block of its own; the block numbers its offsets run into stay empty.
        const qsizetype pad = padding(0);
        const qsizetype spanned = (pad + bytes + BlockSize - 1) / BlockSize;
        if (next + spanned * BlockSize > qsizetype(0x80000000))
            qFatal("PackedTexts: more than 2 GB of texts");
        m_blocks.append(QByteArray(pad + bytes, Qt::Uninitialized));
        for (qsizetype i = 1; i < spanned; ++i)
            m_blocks.append(QByteArray());
        m_fill = BlockSize;
        m_used += pad + bytes;
        offset = quint32(next + pad);
        return m_blocks[m_blocks.size() - spanned].data() + pad;
    }
    if (m_fill + padding(m_fill) + bytes > BlockSize) {
        if (next + BlockSize > qsizetype(0x80000000))
            qFatal("PackedTexts: more than 2 GB of texts");
        m_blocks.append(QByteArray(BlockSize, Qt::Uninitialized));
        m_fill = 0;
    }
    const qsizetype at = m_fill + padding(m_fill);
    offset = quint32((qsizetype(m_blocks.size()) - 1) * BlockSize + at);
    m_used += at + bytes - m_fill;
    m_fill = at + bytes;
    return m_blocks.last().data() + at;
}

void PackedTexts::clear() {
    m_blocks = {};
    m_fill = BlockSize;
    m_used = 0;
}

PackedTexts::Place PackedTexts::place(quint32 offset) const {
    Place at;
    if (offset == Empty)
        return at;
    const char* p = m_blocks.at(offset >> BlockBits).constData() + (offset & (BlockSize - 1));
    quint64 head = 0;
    for (int shift = 0;; shift += 7) {
        const uchar b = uchar(*p++);
        head |= quint64(b & 0x7F) << shift;
        if (!(b & 0x80))
            break;
    }
    at.length = qsizetype(head >> 1);
    at.wide = head & 1;
    at.chars = p;
    return at;
}

QString PackedTexts::text(quint32 offset) const {
    const Place at = place(offset);
    if (at.length == 0)
        return QString();
    if (at.wide) {
        QString out(at.length, Qt::Uninitialized);
        std::memcpy(out.data(), at.chars, size_t(at.length) * 2);
        return out;
    }
    return QString::fromLatin1(at.chars, at.length);
}

QString PackedTexts::textFrom(quint32 offset, qsizetype from) const {
    const Place at = place(offset);
    if (from >= at.length)
        return QString();
    const qsizetype length = at.length - from;
    if (at.wide) {
        QString out(length, Qt::Uninitialized);
        std::memcpy(out.data(), at.chars + 2 * from, size_t(length) * 2);
        return out;
    }
    return QString::fromLatin1(at.chars + from, length);
}

QChar PackedTexts::charAt(quint32 offset, qsizetype i) const {
    const Place at = place(offset);
    if (i >= at.length)
        return QChar();
    if (!at.wide)
        return QChar(char16_t(uchar(at.chars[i])));
    char16_t u;
    std::memcpy(&u, at.chars + 2 * i, sizeof u);
    return QChar(u);
}

void PackedTexts::appendTo(quint32 offset, QString& out) const {
    const Place at = place(offset);
    if (at.length == 0)
        return;
    if (at.wide) {
        out.append(QStringView(reinterpret_cast<const char16_t*>(at.chars), at.length));
        return;
    }
    out.append(QLatin1StringView(at.chars, at.length));
}

QAnyStringView PackedTexts::view(quint32 offset) const {
    const Place at = place(offset);
    // An empty text is a Latin-1 view too: a default view would count as UTF-8, which no
    // stored text ever is.
    if (at.length == 0)
        return QLatin1StringView();
    if (at.wide)
        return QStringView(reinterpret_cast<const char16_t*>(at.chars), at.length);
    return QLatin1StringView(at.chars, at.length);
}

void PackedTexts::writeTo(quint32 offset, const TextPieces& write) const {
    const Place at = place(offset);
    if (at.length == 0)
        return;
    if (at.wide)
        write(QStringView(reinterpret_cast<const char16_t*>(at.chars), at.length));
    else
        write.latin1(at.chars, at.length);
}

qsizetype PackedTexts::storedSize(quint32 offset) const {
    const Place at = place(offset);
    if (at.length == 0)
        return 0;
    return storedBytes(prefixSize(quint64(at.length) * 2 + (at.wide ? 1 : 0)), at.length, at.wide);
}

qsizetype PackedTexts::length(quint32 offset) const {
    return place(offset).length;
}

bool PackedTexts::equals(quint32 offset, QStringView text) const {
    const Place at = place(offset);
    if (at.length != text.size())
        return false;
    if (at.wide)
        return std::memcmp(at.chars, text.utf16(), size_t(at.length) * 2) == 0;
    for (qsizetype i = 0; i < at.length; ++i)
        if (char16_t(uchar(at.chars[i])) != text[i].unicode())
            return false;
    return true;
}

bool PackedTexts::equals(quint32 offset, quint32 other) const {
    // Equal texts are stored alike: the form follows from the characters.
    const Place a = place(offset);
    const Place b = place(other);
    return a.length == b.length && a.wide == b.wide &&
           (a.length == 0 || std::memcmp(a.chars, b.chars, size_t(a.length) * (a.wide ? 2 : 1)) == 0);
}

std::size_t PackedTexts::hash(quint32 offset) const {
    const Place at = place(offset);
    return at.wide ? hashOfUnits(at.chars, at.length) : hashOfBytes(at.chars, at.length);
}

std::size_t PackedTexts::hashOf(QStringView text) {
    return hashOfUnits(text.utf16(), text.size());
}

bool PackedTexts::equalsCaseBlind(quint32 offset, QStringView text) const {
    const Place at = place(offset);
    if (!at.wide && fitsOneByte(text)) {
        if (at.length != text.size())
            return false;
        const auto& lower = lowerLatin1();
        for (qsizetype i = 0; i < at.length; ++i)
            if (lower[uchar(at.chars[i])] != lower[text[i].unicode()])
                return false;
        return true;
    }
    // Lowering may change the length of other texts: compare the lowered texts whole.
    return this->text(offset).toLower() == text.toString().toLower();
}

std::size_t PackedTexts::hashCaseBlind(quint32 offset) const {
    const Place at = place(offset);
    if (at.wide)
        return hashOf(text(offset).toLower());
    const char* chars = at.chars;
    return hashOfLowered(at.length, [chars](qsizetype i) { return uchar(chars[i]); });
}

std::size_t PackedTexts::hashOfCaseBlind(QStringView text) {
    if (!fitsOneByte(text))
        return hashOf(text.toString().toLower());
    const char16_t* units = text.utf16();
    return hashOfLowered(text.size(), [units](qsizetype i) { return units[i]; });
}

} // namespace catalogue
