#include "pageops/FileTests.h"

#include "platform/FileCompare.h"
#include "platform/FileSystem.h"
#include "util/Texts.h"

namespace pageops {

bool filesIdentical(const QString& a, const QString& b) {
    const qint64 sizeA = platform::fileLength(a);
    const qint64 sizeB = platform::fileLength(b);
    if (sizeA < 0 || sizeB < 0 || sizeA != sizeB)
        return false;
    // Equal size and time do not make equal content (a copy that kept the time, an edit within
    // the clock's resolution): the bytes decide, so a different image is never taken for the
    // saved one.
    return platform::sameFileContents(a, b, 24576).value_or(false);
}

bool plainFileName(const QString& name) {
    for (QChar c : name) {
        if (c == u'*' || c == u'?' || c == u'\\' || c == u'/' || c == u':' || c == u'"' || c == u'<' || c == u'>' ||
            c == u'|' || c.unicode() < 32)
            return false;
    }
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..");
}

QString safeFileName(const QString& name) {
    QString out = name;
    for (QChar& c : out) {
        if (c == u'\\' || c == u'/' || c == u':')
            c = u'_';
    }
    bool onlyDots = true;
    for (QChar c : out)
        onlyDots = onlyDots && c == u'.';
    return onlyDots ? QStringLiteral("_") : out;
}

QString tagText(const QString& text, int start, int* end) {
    int close = util::InStr(text, QStringLiteral(">"), start + 1);
    if (close == 0)
        close = int(text.size());
    if (end)
        *end = close;
    QString out = util::Mid(text, start, close - start);
    out.remove(u'\r');
    out.remove(u'\n');
    return out;
}

} // namespace pageops
