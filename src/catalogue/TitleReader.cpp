#include "catalogue/TitleReader.h"

#include "catalogue/FolderState.h"
#include "catalogue/Separators.h"
#include "catalogue/TitleCache.h"
#include "platform/FileSystem.h"
#include "platform/TextCodec.h"
#include "util/Paths.h"

namespace catalogue {

QString extractTitle(const QString& head) {
    const qsizetype open = head.indexOf(QLatin1String("<title>"), 0, Qt::CaseInsensitive);
    if (open < 0)
        return QString();
    const qsizetype close = head.indexOf(QLatin1String("</title>"), open + 5, Qt::CaseInsensitive);
    if (close < 0)
        return QString();
    const qsizetype start = open + 7;
    return close > start ? head.mid(start, close - start) : QString();
}

QString cleanTitle(QString title, bool cacheView) {
    if (title.isEmpty())
        return title;
    // The first "&copy" only, its five characters; a following ";" stays.
    const qsizetype copy = title.indexOf(QLatin1String("&copy"), 0, Qt::CaseInsensitive);
    if (copy >= 0)
        title.remove(copy, 5);
    // Each replacement scan resumes just after what it put in.
    title.replace(QLatin1String("&quot;"), QLatin1String("'"));
    title.replace(QLatin1String("&amp;"), QLatin1String("&"));
    title.remove(QLatin1String("&reg;"));
    if (title.size() > MaxTitleLength)
        title = title.left(MaxTitleLength - 3) + QLatin1String("...");
    title.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar& c : title) {
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
        else if (c == u'"')
            c = u'\'';
    }
    if (!cacheView) {
        static const QString forbidden = QStringLiteral("\\/:,;*?<>|");
        for (QChar& c : title) {
            if (forbidden.contains(c))
                c = u'-';
        }
    }
    qsizetype lead = 0;
    while (lead < title.size() && title[lead] == u' ')
        ++lead;
    title.remove(0, lead);
    return title;
}

QString titleOfHead(const QByteArray& head, bool cacheView) {
    // Bytes kept escaped for a lossless round trip (NEC/IBM duplicate codes) show as their
    // characters in a title.
    const platform::DecodedText decoded = platform::decodeForeign(head);
    QString title = platform::displayText(extractTitle(decoded.text), decoded.encoding);
    // The stored texts hold no separators: a control character other than the line breaks and
    // Tabs that the clean-up turns into blanks becomes a blank too (a DEL would read as the
    // mark of a deleted file).
    for (QChar& c : title) {
        if ((c.unicode() < 0x20 && c != u'\r' && c != u'\n' && c != u'\t') || c == sep::DEL)
            c = u' ';
    }
    return cleanTitle(title, cacheView);
}

QString ReadTitle(const FolderState& folders, TitleCache& cache, const QString& relativePath) {
    const std::optional<QByteArray> head =
        platform::readFileHead(util::JoinPath(folders.viewFolder, relativePath), TitleHeadBytes);
    if (!head)
        return QString();
    const QString title = titleOfHead(*head, folders.cacheView);
    if (!cache.contains(relativePath))
        cache.append(relativePath, title);
    return title;
}

QString TitleOf(const FolderState& folders, TitleCache& cache, const QString& relativePath) {
    const std::optional<QString> cached = cache.cachedTitle(relativePath);
    if (!cached)
        return ReadTitle(folders, cache, relativePath);
    if (!cached->startsWith(sep::DEL))
        return *cached;
    cache.remove(relativePath);
    return QString();
}

} // namespace catalogue
