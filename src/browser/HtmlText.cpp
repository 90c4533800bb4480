#include "browser/HtmlText.h"

#include "platform/FileSystem.h"

#include <QUrl>

namespace browser {

QString htmlEscape(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        case u'"':
            out += QLatin1String("&quot;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString hrefOf(const QString& file) {
    const bool fullPath = file.size() >= 3 && file.at(1) == u':' && file.at(2) == u'\\';
    if (fullPath) {
        const QString host = platform::hostPath(file);
        if (!host.isEmpty())
            return QUrl::fromLocalFile(host).toString(QUrl::FullyEncoded);
    }
    QString relative = file;
    relative.replace(u'\\', u'/');
    return QString::fromLatin1(QUrl::toPercentEncoding(relative, "/"));
}

} // namespace browser
