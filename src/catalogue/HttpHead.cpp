#include "catalogue/HttpHead.h"

#include <QByteArrayView>
#include <QList>

#include <cstring>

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

// The bytes QByteArray::trimmed() keeps: without ASCII white space at either end.
QByteArrayView trimmedOf(QByteArrayView bytes) {
    const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!bytes.isEmpty() && space(bytes.front()))
        bytes = bytes.sliced(1);
    while (!bytes.isEmpty() && space(bytes.back()))
        bytes.chop(1);
    return bytes;
}

// Whether a header name is `lower` (a lower-case ASCII name) but for the case of its letters.
bool isName(QByteArrayView name, const char* lower) {
    const qsizetype length = qsizetype(std::strlen(lower));
    if (name.size() != length)
        return false;
    for (qsizetype i = 0; i < length; ++i) {
        const char c = name.at(i);
        if ((c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c) != lower[i])
            return false;
    }
    return true;
}

} // namespace

HttpHead parseHttpHead(const QByteArray& head) {
    HttpHead h;
    bool statusSeen = false;
    bool typeSeen = false;
    bool encodingSeen = false;
    bool locationSeen = false;
    // Most lines are headers of no interest here: their names are compared where they stand,
    // and only the few lines taken are copied.
    const char* const data = head.constData();
    const qsizetype size = head.size();
    qsizetype start = 0;
    while (start < size) {
        qsizetype end = start;
        while (end < size && data[end] != '\n' && data[end] != '\0' && data[end] != '\r')
            ++end;
        const QByteArrayView line(data + start, end - start);
        start = end + 1;
        if (line.isEmpty())
            continue;
        if (!statusSeen && line.startsWith("HTTP/")) {
            statusSeen = true;
            const QList<QByteArray> words = line.toByteArray().simplified().split(' ');
            bool ok = false;
            const int code = words.value(1).toInt(&ok);
            h.status = ok && code > 0 && code < 1000 ? code : 0;
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArrayView name = trimmedOf(line.first(colon));
        const auto value = [&] { return line.sliced(colon + 1).toByteArray().trimmed(); };
        if (!typeSeen && isName(name, "content-type")) {
            typeSeen = true;
            takeContentType(h, value());
        } else if (!encodingSeen && isName(name, "content-encoding")) {
            encodingSeen = true;
            h.contentEncoding = latin1(value()).toLower();
        } else if (!locationSeen && isName(name, "location")) {
            locationSeen = true;
            h.location = latin1(value());
        }
    }
    return h;
}

} // namespace catalogue
