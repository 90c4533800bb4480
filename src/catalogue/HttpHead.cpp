#include "catalogue/HttpHead.h"

#include <QList>

namespace catalogue {

bool HttpHead::isWholeBody() const {
    return status >= 200 && status < 300 && status != 206;
}

bool HttpHead::isPage() const {
    return isWholeBody() &&
           (mimeType == QLatin1String("text/html") || mimeType == QLatin1String("application/xhtml+xml"));
}

namespace {

// Latin-1 keeps every byte a character; header texts are ASCII in practice.
QString latin1(const QByteArray& bytes) {
    return QString::fromLatin1(bytes).trimmed();
}

void takeContentType(HttpHead& h, const QByteArray& value) {
    const QList<QByteArray> parts = value.split(';');
    h.mimeType = latin1(parts.value(0)).toLower();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray p = parts.at(i).trimmed();
        if (p.size() > 8 && p.left(8).toLower() == "charset=") {
            QByteArray c = p.mid(8).trimmed();
            if (c.size() >= 2 && (c.startsWith('"') || c.startsWith('\'')) && c.endsWith(c.at(0)))
                c = c.mid(1, c.size() - 2);
            h.charset = latin1(c);
            break;
        }
    }
}

} // namespace

HttpHead parseHttpHead(const QByteArray& head) {
    HttpHead h;
    bool statusSeen = false;
    bool typeSeen = false;
    bool encodingSeen = false;
    bool locationSeen = false;
    qsizetype start = 0;
    while (start < head.size()) {
        qsizetype end = start;
        while (end < head.size() && head.at(end) != '\n' && head.at(end) != '\0' && head.at(end) != '\r')
            ++end;
        const QByteArray line = head.mid(start, end - start);
        start = end + 1;
        if (line.isEmpty())
            continue;
        if (!statusSeen && line.startsWith("HTTP/")) {
            statusSeen = true;
            const QList<QByteArray> words = line.simplified().split(' ');
            bool ok = false;
            const int code = words.value(1).toInt(&ok);
            h.status = ok && code > 0 && code < 1000 ? code : 0;
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-type" && !typeSeen) {
            typeSeen = true;
            takeContentType(h, value);
        } else if (name == "content-encoding" && !encodingSeen) {
            encodingSeen = true;
            h.contentEncoding = latin1(value).toLower();
        } else if (name == "location" && !locationSeen) {
            locationSeen = true;
            h.location = latin1(value);
        }
    }
    return h;
}

} // namespace catalogue
