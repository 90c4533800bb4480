#include "catalogue/TitleReader.h"

#include "catalogue/FolderState.h"
#include "catalogue/Separators.h"
#include "catalogue/TitleCache.h"
#include "platform/FileSystem.h"
#include "platform/TextCodec.h"
#include "util/Addresses.h"
#include "util/Paths.h"

#include <QRegularExpression>

namespace catalogue {

QString extractTitle(const QString& head, TitleTags tags) {
    qsizetype open = -1;
    qsizetype start = 0;
    if (tags == TitleTags::Bare) {
        open = head.indexOf(QLatin1String("<title>"), 0, Qt::CaseInsensitive);
        start = open + 7;
    } else {
        // "<title" followed by the end of the tag or by blanks and attributes; "<titles>" is not it.
        for (qsizetype at = head.indexOf(QLatin1String("<title"), 0, Qt::CaseInsensitive); at >= 0;
             at = head.indexOf(QLatin1String("<title"), at + 6, Qt::CaseInsensitive)) {
            const qsizetype after = at + 6;
            if (after >= head.size())
                break;
            const QChar c = head.at(after);
            if (c == u'>' || c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f') {
                const qsizetype close = head.indexOf(u'>', after);
                if (close < 0)
                    break;
                open = at;
                start = close + 1;
                break;
            }
        }
    }
    if (open < 0)
        return QString();
    const qsizetype close = head.indexOf(QLatin1String("</title>"), open + 5, Qt::CaseInsensitive);
    if (close < 0)
        return QString();
    return close > start ? head.mid(start, close - start) : QString();
}

QByteArray wholeCharactersOf(const QByteArray& head) {
    // A UTF-8 character cut at the end of the head: its lead byte is among the last three bytes
    // and it wants more bytes than follow it. Without it the head is valid UTF-8 again, and
    // decodes as such instead of falling back to Windows-31J.
    const qsizetype n = head.size();
    for (qsizetype i = n - 1; i >= 0 && i >= n - 3; --i) {
        const uchar b = uchar(head.at(i));
        if ((b & 0xC0) == 0x80)
            continue; // a continuation byte: look further back for its lead
        const int wanted = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 1;
        return wanted > n - i ? head.left(i) : head;
    }
    return head;
}

namespace {

// The character a numeric character reference ("#233" or "#xE9", without "&" and ";") names,
// or 0 when it names none that a title may hold: the stored texts take no separators, so of the
// control characters only the line breaks and Tab (which become blanks) are decoded.
char32_t referencedCharacter(QStringView digits) {
    if (digits.size() < 2 || digits.at(0) != u'#')
        return 0;
    const bool hex = digits.at(1) == u'x' || digits.at(1) == u'X';
    const QStringView number = digits.mid(hex ? 2 : 1);
    if (number.isEmpty() || number.size() > 8)
        return 0;
    bool ok = false;
    const uint cp = number.toUInt(&ok, hex ? 16 : 10);
    if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0x7F)
        return 0;
    if (cp < 0x20 && cp != u'\t' && cp != u'\n' && cp != u'\r')
        return 0;
    return char32_t(cp);
}

} // namespace

QString decodeEntities(const QString& title) {
    QString out;
    out.reserve(title.size());
    qsizetype i = 0;
    while (i < title.size()) {
        const qsizetype amp = title.indexOf(u'&', i);
        if (amp < 0) {
            out += QStringView(title).mid(i);
            break;
        }
        out += QStringView(title).mid(i, amp - i);
        const qsizetype semi = title.indexOf(u';', amp + 1);
        const QStringView name = semi > amp ? QStringView(title).mid(amp + 1, semi - amp - 1) : QStringView();
        if (name == u"quot")
            out += u'\'';
        else if (name == u"amp")
            out += u'&';
        else if (name == u"lt")
            out += u'<';
        else if (name == u"gt")
            out += u'>';
        else if (name == u"reg")
            ;
        else if (const char32_t cp = referencedCharacter(name); cp != 0)
            out += QString::fromUcs4(&cp, 1);
        else {
            out += u'&';
            i = amp + 1;
            continue;
        }
        i = semi + 1;
    }
    return out;
}

QString cleanTitle(QString title, bool cacheView) {
    if (title.isEmpty())
        return title;
    // The first "&copy" only, its five characters; a following ";" stays.
    const qsizetype copy = title.indexOf(QLatin1String("&copy"), 0, Qt::CaseInsensitive);
    if (copy >= 0)
        title.remove(copy, 5);
    title = decodeEntities(title);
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
    // A folder of saved pages reads a title tag with attributes, and a head cut inside a
    // character as far as its last whole character; a cache view reads its heads as they are.
    const platform::DecodedText decoded = platform::decodeForeign(cacheView ? head : wholeCharactersOf(head));
    QString title = platform::displayText(
        extractTitle(decoded.text, cacheView ? TitleTags::Bare : TitleTags::WithAttributes), decoded.encoding);
    // The stored texts hold no separators: a control character other than the line breaks and
    // Tabs that the clean-up turns into blanks becomes a blank too (a DEL would read as the
    // mark of a deleted file).
    for (QChar& c : title) {
        if ((c.unicode() < 0x20 && c != u'\r' && c != u'\n' && c != u'\t') || c == sep::DEL)
            c = u' ';
    }
    return cleanTitle(title, cacheView);
}

namespace {

// An address taken from a page as the catalogue stores it, or empty when it is not a web
// address or holds characters that the stored texts use as separators.
QString storedAddressOf(QString address) {
    address = address.trimmed();
    address.replace(QLatin1String("&amp;"), QLatin1String("&"));
    const bool web =
        address.startsWith(u"http://", Qt::CaseInsensitive) || address.startsWith(u"https://", Qt::CaseInsensitive);
    if (!web)
        return QString();
    for (const QChar c : address) {
        if (c.unicode() < 0x20 || c == sep::DEL || c.isSpace())
            return QString();
    }
    address = util::WithoutHttp(address);
    const bool hostless =
        util::HostSlashOf(address) == util::SchemeLength(address) || address.size() == util::SchemeLength(address);
    return hostless ? QString() : address;
}

QString savedFromComment(const QString& head) {
    static const QLatin1String mark("<!-- saved from url=(");
    const qsizetype at = head.indexOf(mark, 0, Qt::CaseInsensitive);
    if (at < 0)
        return QString();
    const qsizetype digits = at + mark.size();
    const qsizetype close = head.indexOf(u')', digits);
    if (close < 0 || close - digits > 6)
        return QString();
    bool ok = false;
    const int length = QStringView(head).mid(digits, close - digits).toInt(&ok);
    // The number is the length of the address; a comment whose number does not fit is read
    // up to the first blank or the end of the comment instead.
    QString address = head.mid(close + 1, ok && length > 0 ? length : 2048);
    const qsizetype end = address.indexOf(QRegularExpression(QStringLiteral("\\s|-->")));
    if (end >= 0)
        address.truncate(end);
    return storedAddressOf(address);
}

QString canonicalLink(const QString& head) {
    static const QRegularExpression link(QStringLiteral("<link\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression canonical(QStringLiteral("\\brel\\s*=\\s*([\"']?)canonical\\1(?=[\\s/>]|$)"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression href(QStringLiteral("\\bhref\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
                                         QRegularExpression::CaseInsensitiveOption);
    for (auto it = link.globalMatch(head); it.hasNext();) {
        const QString tag = it.next().captured(0);
        if (!canonical.match(tag).hasMatch())
            continue;
        const QRegularExpressionMatch h = href.match(tag);
        if (h.hasMatch())
            return storedAddressOf(h.captured(1) + h.captured(2) + h.captured(3));
    }
    return QString();
}

} // namespace

QString savedPageAddressOfHead(const QByteArray& head) {
    const QString text = platform::decodeForeign(wholeCharactersOf(head)).text;
    const QString saved = savedFromComment(text);
    return saved.isEmpty() ? canonicalLink(text) : saved;
}

QString savedPageAddress(const FolderState& folders, const QString& relativePath) {
    const std::optional<QByteArray> head =
        platform::readFileHead(util::JoinPath(folders.viewFolder, relativePath), TitleHeadBytes);
    return head ? savedPageAddressOfHead(*head) : QString();
}

std::optional<QString> titleOfFile(const FolderState& folders, const QString& relativePath) {
    const std::optional<QByteArray> head =
        platform::readFileHead(util::JoinPath(folders.viewFolder, relativePath), TitleHeadBytes);
    if (!head)
        return std::nullopt;
    return titleOfHead(*head, folders.cacheView);
}

QString ReadTitle(const FolderState& folders, TitleCache& cache, const QString& relativePath, int scanRecord) {
    std::optional<QString> title = cache.takeReadAhead(relativePath, scanRecord);
    if (!title)
        title = titleOfFile(folders, relativePath);
    if (!title)
        return QString();
    cache.appendIfNew(relativePath, *title);
    return *title;
}

QString TitleOf(const FolderState& folders, TitleCache& cache, const QString& relativePath, int scanRecord) {
    const std::optional<QString> cached = cache.cachedTitle(relativePath);
    if (!cached)
        return ReadTitle(folders, cache, relativePath, scanRecord);
    if (!cached->startsWith(sep::DEL))
        return *cached;
    cache.remove(relativePath);
    return QString();
}

} // namespace catalogue
