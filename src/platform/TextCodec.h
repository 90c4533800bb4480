#pragma once

// Code pages. Foreign files (pages, index files, Internet shortcuts) are decoded one file at
// a time: byte-order mark; else a charset declared in the first 8192 bytes; else UTF-8 when
// the bytes are valid UTF-8; else Windows-31J (Shift_JIS).
//
// Decoding is lossless: a byte that does not decode becomes the lone surrogate U+DC00 + byte
// (U+DC80..U+DCFF for the bytes 0x80..0xFF; only ISO-2022-JP designations and the odd last
// byte of UTF-16 need U+DC00..U+DC7F) and encodes back to that byte, so text written back with
// the encoding it was read with keeps every byte. The Windows-31J codes whose character
// encodes back to another code (the NEC/IBM duplicates such as 0xED40) are kept as their
// original bytes too, in the same escaped form; so are the EUC-JP and ISO-2022-JP codes that
// would not come back.
//
// Lone surrogates: UTF-8 bytes that spell a surrogate (ED A0 80) are invalid and are kept as
// escaped bytes; UTF-16 input with an unpaired surrogate keeps its two bytes escaped. On
// encoding, a lone U+DC00..U+DCFF is the escaped byte; any other lone surrogate cannot be
// written in UTF-8 and becomes U+FFFD there (UTF-16 writes it as it is).
// Characters an encoding cannot carry are written as "?".
//
// The program's own files are UTF-8; their readers fall back to Windows-31J for files left by
// an original installation.

#include "platform/FileSystem.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <memory>

namespace platform {

enum class Encoding { Utf8, Windows31J, EucJp, Iso2022Jp, Utf16LE, Utf16BE, Latin1 };

struct DecodedText {
    QString text;
    Encoding encoding = Encoding::Utf8;
    bool byteOrderMark = false; // the bytes began with a byte-order mark (not part of text)
};

// Picks the encoding of a foreign file's bytes by the rule above. The declaration is a
// "charset=" (meta charset, http-equiv content) or an XML declaration's encoding; names of
// encodings not listed here (and "us-ascii", often put on Shift_JIS pages) are passed over.
// Two additions to the rule: bytes without a declaration that begin with "<" and a zero byte
// are UTF-16 without a mark, and 7-bit bytes holding a JIS X 0208 designation (ESC $ B or
// ESC $ @) are ISO-2022-JP, which is valid UTF-8 but would show as escape codes.
Encoding detectEncoding(const QByteArray& bytes, bool* byteOrderMark = nullptr);

// True when the bytes name their own encoding: a byte-order mark, or a declaration (as
// detectEncoding takes it) of an encoding listed here.
bool declaresEncoding(const QByteArray& bytes);

QString decode(const QByteArray& bytes, Encoding encoding);
QByteArray encode(const QString& text, Encoding encoding);

// True when `text` encoded with `encoding` decodes back to exactly `text`: every character is
// one the encoding can carry (Windows-31J has no "é", and its "¥" would come back as "\\").
bool carriesText(const QString& text, Encoding encoding);

// detectEncoding + decode; the mark itself is not part of the text.
DecodedText decodeForeign(const QByteArray& bytes);
// The inverse of decodeForeign: the same encoding and, when it had one, the byte-order mark.
QByteArray encodeForeign(const DecodedText& text);

// Replaces escaped bytes (U+DC00..U+DCFF) with U+FFFD, for titles and names shown or stored
// by the program.
QString displayText(const QString& text);
// The same for text decoded with `encoding`: escaped runs that are real characters of that
// encoding (the Windows-31J NEC/IBM duplicates, ISO-2022-JP designations) become the
// character or vanish; the rest becomes U+FFFD. Titles taken from pages use this form.
QString displayText(const QString& text, Encoding encoding);

// The program's own files: UTF-8 (a leading byte-order mark is skipped), else Windows-31J.
// The result holds no escaped bytes (they become U+FFFD).
QString decodeOwnFile(const QByteArray& bytes);
// UTF-8 without byte-order mark; an escaped byte is written as U+FFFD so the file stays
// valid UTF-8 (a raw byte would send the whole file to the Windows-31J fallback).
QByteArray encodeOwnFile(const QString& text);

// Encodes the text of an own file piece by piece into `out`, byte for byte as encodeOwnFile
// encodes the pieces joined (a surrogate pair split between two pieces stays one character),
// through a buffer of fixed size: a list file of any length is written without its whole text
// or its encoded copy in memory.
class OwnFileTextWriter {
public:
    explicit OwnFileTextWriter(FileOutput& out);
    ~OwnFileTextWriter();
    OwnFileTextWriter(const OwnFileTextWriter&) = delete;
    OwnFileTextWriter& operator=(const OwnFileTextWriter&) = delete;

    void write(QStringView text);
    // One UTF-16 code unit, the same as write() of it alone.
    void writeUnit(char16_t unit) {
        if (unit < 0x80 && !m_pendingHigh && m_used < BufferSize) {
            m_buffer[m_used++] = uchar(unit);
            ++m_units;
            return;
        }
        write(QStringView(&unit, 1));
    }
    // Characters below U+0100 given one byte each (Latin-1), the same as write() of them.
    void writeLatin1(const char* chars, qsizetype length);
    // Ends the text: everything written is in `out`. False when a write to `out` failed.
    bool finish();
    // UTF-16 code units written so far (the unit the list files' headers count in).
    qint64 units() const { return m_units; }

private:
    static constexpr qsizetype BufferSize = 256 * 1024;
    void room(qsizetype bytes);
    void drain();

    FileOutput& m_out;
    std::unique_ptr<uchar[]> m_buffer;
    qsizetype m_used = 0;
    qint64 m_units = 0;
    char16_t m_pendingHigh = 0;
    bool m_ok = true;
};
// True when `bytes` are well-formed UTF-8 (no overlong forms, no surrogates).
bool isValidUtf8(const QByteArray& bytes);

// Bytes of `text` in Windows-31J (a double-byte character counts 2).
int windows31JByteLength(const QString& text);

} // namespace platform
