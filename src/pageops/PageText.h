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
// The text is the whole file, zero bytes included. Positions are 1-based.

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

    // Replaces `length` characters at `start` in all three copies (lower case in the search copy).
    void replace(int start, int length, const QString& with);
    void remove(int start, int length) { replace(start, length, QString()); }

    // True when the page's encoding can write `c` (so a name holding it reads back the same).
    bool canHold(QChar c) const;

    // The page as bytes in the encoding it was read with (and its byte-order mark, if it had one).
    QByteArray bytes() const;

private:
    QString m_text;
    QString m_scan;
    QString m_lower;
    platform::Encoding m_encoding = platform::Encoding::Windows31J;
    bool m_byteOrderMark = false;
};

} // namespace pageops
