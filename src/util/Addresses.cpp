#include "util/Addresses.h"

namespace util {

qsizetype SchemeLength(QStringView address) {
    if (address.isEmpty() || !(address[0].isLetter() && address[0].unicode() < 128))
        return 0;
    qsizetype i = 1;
    while (i < address.size()) {
        const QChar c = address[i];
        const bool schemeChar = c.unicode() < 128 && (c.isLetterOrNumber() || c == u'+' || c == u'-' || c == u'.');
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
