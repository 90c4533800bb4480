#pragma once

// The text of one page held for the reference scans, in three copies of equal length whose
// positions agree:
//
//  - text(): the page as decoded (platform::decodeForeign), written back by bytes() with the same
//    encoding, so every byte outside a rewritten reference stays, undecodable bytes included;
//  - scanText(): the same with its line feeds treated for the scans (an LF followed by another LF
//    becomes CR, any other LF after the first character a space), which the tag texts and the
//    reference values are read from;
//  - searchCopy(): scanText() in lower case, which every search runs on.
//
// The text ends before its first character 0; what follows it (the tail) is kept apart, never
// scanned, and written back unchanged after the text, so a page holding a NUL byte is saved
// whole. Positions are 1-based.

#include "platform/TextCodec.h"

#include <QByteArray>
#include <QString>

namespace pageops {

class PageText {
public:
    void clear();
    void setBytes(const QByteArray& bytes);

    const QString& text() const { return m_text; }
    const QString& scanText() const { return m_scan; }
    const QString& searchCopy() const { return m_lower; }
    int length() const { return int(m_text.size()); }
    platform::Encoding encoding() const { return m_encoding; }
    // The decoded page from its first character 0 on; empty when it holds none.
    const QString& tail() const { return m_tail; }

    // Replaces `length` characters at `start` in all three copies (lower case in the search copy).
    void replace(int start, int length, const QString& with);
    void remove(int start, int length) { replace(start, length, QString()); }

    // The page as bytes in the encoding it was read with (and its byte-order mark, if it had one),
    // the tail included.
    QByteArray bytes() const;

private:
    QString m_text;
    QString m_scan;
    QString m_lower;
    QString m_tail;
    platform::Encoding m_encoding = platform::Encoding::Windows31J;
    bool m_byteOrderMark = false;
};

} // namespace pageops
