#include "catalogue/PackedTexts.h"

#include <QtGlobal>

#include <algorithm>
#include <cstring>

namespace catalogue {

namespace {

// FNV-1a over UTF-16 code units, then a 64-bit finaliser so that the low bits, which pick a
// slot of a hash table, depend on every unit.
constexpr std::size_t HashSeed = 0xcbf29ce484222325ull;

std::size_t mixUnit(std::size_t hash, char16_t unit) {
    return (hash ^ unit) * 0x100000001b3ull;
}

std::size_t finish(std::size_t hash) {
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdull;
    hash ^= hash >> 33;
    hash *= 0xc4ceb9fe1a85ec53ull;
    return hash ^ (hash >> 33);
}

char16_t foldAscii(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

bool isAscii(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

std::size_t hashUnits(QStringView text) {
    std::size_t hash = HashSeed;
    for (QChar c : text)
        hash = mixUnit(hash, c.unicode());
    return finish(hash);
}

} // namespace

void PackedTexts::reserve(int texts, qsizetype characters) {
    m_starts.reserve(size_t(std::max(texts, 0)));
    m_bytes.reserve(size_t(std::max<qsizetype>(characters, 0)));
}

void PackedTexts::append(QStringView text) {
    const bool narrow = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
    const std::size_t start = m_bytes.size();
    const std::size_t bytes = narrow ? size_t(text.size()) : size_t(text.size()) * 2;
    // Offsets have 31 bits; a folder scan never comes near 2 GB of text.
    if (start + bytes >= WideFlag)
        qFatal("PackedTexts: more than 2 GB of text in one list");
    m_bytes.resize(start + bytes);
    char* out = m_bytes.data() + start;
    if (narrow) {
        for (QChar c : text)
            *out++ = char(c.unicode());
    } else {
        std::memcpy(out, text.utf16(), bytes);
    }
    m_starts.push_back(quint32(start) | (narrow ? 0 : WideFlag));
}

void PackedTexts::clear() {
    // Gives the memory back: a list emptied before a new scan must not keep the old one's room.
    std::vector<char>().swap(m_bytes);
    std::vector<quint32>().swap(m_starts);
}

std::size_t PackedTexts::endOf(int index) const {
    return size_t(index) + 1 < m_starts.size() ? m_starts[size_t(index) + 1] & ~WideFlag : m_bytes.size();
}

qsizetype PackedTexts::length(int index) const {
    const std::size_t bytes = endOf(index) - startOf(index);
    return qsizetype(isNarrow(index) ? bytes : bytes / 2);
}

QString PackedTexts::at(int index) const {
    const char* data = m_bytes.data() + startOf(index);
    const qsizetype n = length(index);
    if (isNarrow(index))
        return QString::fromLatin1(data, n);
    QString out(n, Qt::Uninitialized);
    std::memcpy(out.data(), data, size_t(n) * 2);
    return out;
}

void PackedTexts::appendTo(QString& out, int index) const {
    const char* data = m_bytes.data() + startOf(index);
    const qsizetype n = length(index);
    if (isNarrow(index)) {
        out.append(QLatin1StringView(data, n));
        return;
    }
    const qsizetype at = out.size();
    out.resize(at + n);
    std::memcpy(out.data() + at, data, size_t(n) * 2);
}

bool PackedTexts::equals(int index, QStringView text) const {
    if (length(index) != text.size())
        return false;
    const char* data = m_bytes.data() + startOf(index);
    if (!isNarrow(index))
        return std::memcmp(data, text.utf16(), size_t(text.size()) * 2) == 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (char16_t(uchar(data[i])) != text[i].unicode())
            return false;
    return true;
}

bool PackedTexts::equalsCaseBlind(int index, QStringView text) const {
    // A Latin-1 character lowers to one character that is ASCII only when it was ASCII, so a
    // narrow text and an ASCII key compare unit by unit; everything else takes the full
    // lower-casing, which may change lengths.
    if (isNarrow(index) && isAscii(text)) {
        if (length(index) != text.size())
            return false;
        const char* data = m_bytes.data() + startOf(index);
        for (qsizetype i = 0; i < text.size(); ++i)
            if (foldAscii(char16_t(uchar(data[i]))) != foldAscii(text[i].unicode()))
                return false;
        return true;
    }
    return at(index).toLower() == text.toString().toLower();
}

std::size_t PackedTexts::hashOf(int index) const {
    const char* data = m_bytes.data() + startOf(index);
    if (!isNarrow(index))
        return hashOf(at(index));
    std::size_t hash = HashSeed;
    for (qsizetype i = 0, n = length(index); i < n; ++i)
        hash = mixUnit(hash, char16_t(uchar(data[i])));
    return finish(hash);
}

std::size_t PackedTexts::caseBlindHashOf(int index) const {
    const char* data = m_bytes.data() + startOf(index);
    const qsizetype n = length(index);
    if (isNarrow(index) && std::all_of(data, data + n, [](char c) { return uchar(c) < 0x80; })) {
        std::size_t hash = HashSeed;
        for (qsizetype i = 0; i < n; ++i)
            hash = mixUnit(hash, foldAscii(char16_t(uchar(data[i]))));
        return finish(hash);
    }
    return hashUnits(at(index).toLower());
}

std::size_t PackedTexts::hashOf(QStringView text) {
    return hashUnits(text);
}

std::size_t PackedTexts::caseBlindHashOf(QStringView text) {
    if (!isAscii(text))
        return hashUnits(text.toString().toLower());
    std::size_t hash = HashSeed;
    for (QChar c : text)
        hash = mixUnit(hash, foldAscii(c.unicode()));
    return finish(hash);
}

} // namespace catalogue
