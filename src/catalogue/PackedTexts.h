#pragma once

// Many short texts packed one after another in large blocks, each named by a 32-bit offset.
// A text whose characters all lie below U+0100 (addresses, paths) is kept as one byte per
// character, any other text as its UTF-16 code units; a short length prefix in front of the
// characters tells the two apart. So a catalogue of 200,000 records holds its texts in about
// their UTF-16 size or less, without a string object, a heap block or a key copy per text.
//
// Texts are only added; a record that changes a text adds the new one and the old bytes stay
// until the owner rebuilds its store. Blocks are never moved or grown, so adding costs no
// copy of what is held and the memory in use never doubles while a list grows.

#include "catalogue/TextPieces.h"

#include <QAnyStringView>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <cstddef>

namespace catalogue {

class PackedTexts {
public:
    // The offset of the empty text, which takes no room.
    static constexpr quint32 Empty = 0xFFFFFFFFu;

    // Adds a text and returns its offset. Offsets stay below 2^31.
    quint32 add(QStringView text);
    void clear();
    // Bytes held by the added texts, their length prefixes included.
    qsizetype bytesUsed() const { return m_used; }

    QString text(quint32 offset) const;
    // The characters where they are kept: Latin-1 for a one-byte text, else UTF-16. Valid until
    // the next clear().
    QAnyStringView view(quint32 offset) const;
    // The characters from position `from` on (empty when the text is not longer), and one
    // character (a null QChar past the end).
    QString textFrom(quint32 offset, qsizetype from) const;
    QChar charAt(quint32 offset, qsizetype i) const;
    // Appends the text to a string, without a copy of its own.
    void appendTo(quint32 offset, QString& out) const;
    // Hands the text to a receiver as one piece, a one-byte text as its bytes.
    void writeTo(quint32 offset, const TextPieces& write) const;
    qsizetype length(quint32 offset) const;
    // Bytes the text takes in its block, its length prefix included.
    qsizetype storedSize(quint32 offset) const;
    bool isEmpty(quint32 offset) const { return offset == Empty; }
    // Starts fetching the text's first characters, for a comparison soon after.
    void prefetch(quint32 offset) const {
        if (offset != Empty)
            __builtin_prefetch(m_blocks.at(offset >> BlockBits).constData() + (offset & (BlockSize - 1)));
    }

    // Exact comparison with a text, and a hash that equals hashOf (text) for an equal text.
    bool equals(quint32 offset, QStringView text) const;
    bool equals(quint32 offset, quint32 other) const;
    std::size_t hash(quint32 offset) const;
    static std::size_t hashOf(QStringView text);

    // The same without regard to case, as texts compare after QString::toLower.
    bool equalsCaseBlind(quint32 offset, QStringView text) const;
    std::size_t hashCaseBlind(quint32 offset) const;
    static std::size_t hashOfCaseBlind(QStringView text);

private:
    struct Place {
        const char* chars = nullptr; // the characters, after the length prefix
        qsizetype length = 0;        // in characters
        bool wide = false;           // UTF-16 code units, else one byte per character
    };
    Place place(quint32 offset) const;
    // Room for a text of this many bytes; evenAt >= 0 asks that the byte evenAt bytes into it lie
    // on an even address.
    char* room(qsizetype bytes, qsizetype evenAt, quint32& offset);

    static constexpr int BlockBits = 16;
    static constexpr qsizetype BlockSize = qsizetype(1) << BlockBits;

    // Block i covers the offsets from i * BlockSize; a text never crosses a block's end. A text
    // longer than a block gets a block of its own, sized to it, whose offsets run on into the
    // slots after it, which stay empty.
    QList<QByteArray> m_blocks;
    qsizetype m_fill = BlockSize; // bytes used in the last block
    qsizetype m_used = 0;
};

} // namespace catalogue
