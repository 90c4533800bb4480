#include "pageops/PageText.h"

#include "pageops/CaseFold.h"

namespace pageops {

void PageText::clear() {
    m_text.clear();
    m_scan.clear();
    m_lower.clear();
    m_encoding = platform::Encoding::Windows31J;
    m_byteOrderMark = false;
}

void PageText::setBytes(const QByteArray& bytes) {
    const platform::DecodedText decoded = platform::decodeForeign(bytes);
    m_encoding = decoded.encoding;
    m_byteOrderMark = decoded.byteOrderMark;
    // A zero byte inside a page is kept like any other: cutting the text there would save a
    // copy that lacks the rest of the page.
    m_text = decoded.text;
    m_scan = m_text;
    for (qsizetype i = 1; i < m_scan.size(); ++i) {
        if (m_scan[i] != u'\n')
            continue;
        if (i + 1 < m_scan.size() && m_scan[i + 1] == u'\n') {
            m_scan[i] = u'\r';
            ++i; // the second LF is left as it is
        } else {
            m_scan[i] = u' ';
        }
    }
    m_lower = lowerSameLength(m_scan);
}

void PageText::replace(int start, int length, const QString& with) {
    const qsizetype at = start - 1;
    if (at < 0 || at > m_text.size())
        return;
    m_text.replace(at, length, with);
    m_scan.replace(at, length, with);
    m_lower.replace(at, length, lowerSameLength(with));
}

bool PageText::canHold(QChar c) const {
    const QString text(c);
    return platform::decode(platform::encode(text, m_encoding), m_encoding) == text;
}

QByteArray PageText::bytes() const {
    platform::DecodedText decoded;
    decoded.text = m_text;
    decoded.encoding = m_encoding;
    decoded.byteOrderMark = m_byteOrderMark;
    return platform::encodeForeign(decoded);
}

} // namespace pageops
