#include "util/Addresses.h"

namespace util {

namespace {
// ASCII letters alone: called for every character of a host name, for every row.
bool isAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
} // namespace

qsizetype SchemeLength(QStringView address) {
    if (address.isEmpty() || !isAsciiLetter(address[0].unicode()))
        return 0;
    qsizetype i = 1;
    while (i < address.size()) {
        const char16_t c = address[i].unicode();
        const bool schemeChar = isAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
        if (!schemeChar)
            break;
        ++i;
    }
    return address.mid(i, 3) == u"://" ? i + 3 : 0;
}

QString WithoutHttp(const QString& address) {
    return address.startsWith(u"http://", Qt::CaseInsensitive) ? address.mid(7) : address;
}

QString BrowserAddressOf(const QString& address) {
    return SchemeLength(address) > 0 ? address : QStringLiteral("http://") + address;
}

qsizetype HostSlashOf(QStringView address) {
    return address.indexOf(u'/', SchemeLength(address));
}

} // namespace util
