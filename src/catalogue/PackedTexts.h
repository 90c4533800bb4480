#pragma once

// The texts of one field of a list (the paths of the scan list, the addresses of the cache
// index list, ...), packed one after another into a single buffer. A text whose characters
// all lie below U+0100 is held as one byte per character, any other text as its UTF-16 code
// units. A text costs its characters plus 4 bytes, where a QString per text costs about 56
// bytes besides its UTF-16 characters.
//
// Texts are only appended, never changed in place; `at` returns a copy.

#include <QString>
#include <QStringView>

#include <cstddef>
#include <vector>

namespace catalogue {

class PackedTexts {
public:
    int size() const { return int(m_starts.size()); }
    bool isEmpty() const { return m_starts.empty(); }

    // Room for this many texts of this many characters in all (an estimate; the buffer grows
    // past it when needed).
    void reserve(int texts, qsizetype characters);
    void append(QStringView text);
    void clear();

    QString at(int index) const;
    // The length of a text in UTF-16 code units.
    qsizetype length(int index) const;
    // Appends a text to `out` without a copy of its own.
    void appendTo(QString& out, int index) const;

    bool equals(int index, QStringView text) const;
    // Whether text `index` equals `text` once both are lower-cased (QString::toLower).
    bool equalsCaseBlind(int index, QStringView text) const;

    // Hashes of a text: `hashOf(index)` equals `hashOf(QStringView)` of the same characters,
    // and likewise for the case-blind hashes.
    std::size_t hashOf(int index) const;
    std::size_t caseBlindHashOf(int index) const;
    static std::size_t hashOf(QStringView text);
    static std::size_t caseBlindHashOf(QStringView text);

private:
    // Text `index` is stored in one byte per character (else as UTF-16 code units).
    bool isNarrow(int index) const { return (m_starts[size_t(index)] & WideFlag) == 0; }
    std::size_t startOf(int index) const { return m_starts[size_t(index)] & ~WideFlag; }
    std::size_t endOf(int index) const;

    static constexpr quint32 WideFlag = 0x80000000u;
    std::vector<char> m_bytes;
    // The byte offset of each text in m_bytes; the top bit marks a UTF-16 text. A text ends where
    // the next begins (the last at the end of m_bytes).
    std::vector<quint32> m_starts;
};

} // namespace catalogue
