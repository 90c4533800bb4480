#pragma once

// Code pages. Foreign files (pages, index files, Internet shortcuts) are decoded one file at
// a time: byte-order mark; else a charset declared in the first 8192 bytes; else UTF-8 when
// the bytes are valid UTF-8; else Windows-31J (Shift_JIS).
//
// Decoding is lossless: a byte that does not decode becomes U+DC80 + byte and encodes back to
// that byte, so text written back with the encoding it was read with keeps every byte. The
// Windows-31J codes whose character encodes back to another code (the NEC/IBM duplicates such
// as 0xED40) are kept as their original bytes too, in the same escaped form.
//
// The program's own files are UTF-8; their readers fall back to Windows-31J for files left by
// an original installation.

#include <QByteArray>
#include <QString>

namespace platform {

enum class Encoding { Utf8, Windows31J, EucJp, Iso2022Jp, Utf16LE, Utf16BE, Latin1 };

struct DecodedText {
    QString text;
    Encoding encoding = Encoding::Utf8;
    bool byteOrderMark = false;  // the bytes began with a byte-order mark (not part of text)
};

// Picks the encoding of a foreign file's bytes by the rule above.
Encoding detectEncoding(const QByteArray& bytes, bool* byteOrderMark = nullptr);

QString decode(const QByteArray& bytes, Encoding encoding);
QByteArray encode(const QString& text, Encoding encoding);

// detectEncoding + decode; the mark itself is not part of the text.
DecodedText decodeForeign(const QByteArray& bytes);
// The inverse of decodeForeign: the same encoding and, when it had one, the byte-order mark.
QByteArray encodeForeign(const DecodedText& text);

// Replaces escaped bytes (U+DC80..U+DCFF) with U+FFFD, for titles and names shown or stored
// by the program.
QString displayText(const QString& text);

// The program's own files: UTF-8 (a leading byte-order mark is skipped), else Windows-31J.
QString decodeOwnFile(const QByteArray& bytes);
QByteArray encodeOwnFile(const QString& text);  // UTF-8 without byte-order mark

// Bytes of `text` in Windows-31J (a double-byte character counts 2).
int windows31JByteLength(const QString& text);

}  // namespace platform
