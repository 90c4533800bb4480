#include "catalogue/BrowserCachePageCopy.h"

#include "platform/FileSystem.h"
#include "platform/TextCodec.h"
#include "util/Files.h"
#include "util/FreeName.h"
#include "util/ImageTypes.h"
#include "util/Paths.h"

#include <QHash>
#include <QSet>
#include <QRegularExpression>
#include <QUrl>

namespace catalogue {

namespace {

constexpr qint64 MaxBody = 256LL * 1024 * 1024;

// The tags whose attributes may name a file the page shows, and the attributes that do.
const QRegularExpression& tagPattern() {
    static const QRegularExpression tag(
        QStringLiteral("<(img|image|input|script|frame|iframe|embed|source|video|audio|track|"
                       "body|table|td|th|tr|link|object|a|area)\\b[^>]*>"),
        QRegularExpression::CaseInsensitiveOption);
    return tag;
}
const QRegularExpression& attributePattern() {
    static const QRegularExpression attribute(
        QStringLiteral("\\s(src|background|href|data|srcset|poster)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>\"']+))"),
        QRegularExpression::CaseInsensitiveOption);
    return attribute;
}

// A name for a copied file: the URL's last segment, made safe; "file" when it has none.
QString copyNameOf(const QString& url) {
    QString name = savedNameOfUrl(url);
    // savedNameOfUrl gives page names: a picture keeps its own extension.
    if (name.endsWith(QLatin1String(".html")) &&
        !QUrl(url).path().endsWith(QLatin1String(".html"), Qt::CaseInsensitive))
        name.chop(5);
    if (name == QLatin1String("index"))
        name = QStringLiteral("file");
    return name;
}

} // namespace

PageReference baseReferenceOf(const QString& text) {
    static const QRegularExpression base(
        QStringLiteral("<base\\b[^>]*\\shref\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>\"']+))"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = base.match(text);
    for (int g = 1; m.hasMatch() && g <= 3; ++g) {
        if (m.capturedStart(g) >= 0)
            return PageReference{m.capturedStart(g), m.capturedLength(g), false};
    }
    return PageReference{};
}

QList<PageReference> pageReferences(const QString& text) {
    QList<PageReference> refs;
    QRegularExpressionMatchIterator tags = tagPattern().globalMatch(text);
    while (tags.hasNext()) {
        const QRegularExpressionMatch tag = tags.next();
        const QString tagName = tag.captured(1).toLower();
        const bool link = tagName == QLatin1String("link");
        const bool anchor = tagName == QLatin1String("a") || tagName == QLatin1String("area");
        const QString tagText = tag.captured(0);
        QRegularExpressionMatchIterator attributes = attributePattern().globalMatch(tagText);
        while (attributes.hasNext()) {
            const QRegularExpressionMatch a = attributes.next();
            const QString name = a.captured(1).toLower();
            if ((name == QLatin1String("href")) != (link || anchor))
                continue;
            int group = 2;
            while (group <= 4 && a.capturedStart(group) < 0)
                ++group;
            if (group > 4)
                continue;
            const qsizetype start = tag.capturedStart(0) + a.capturedStart(group);
            if (name == QLatin1String("srcset")) {
                // "a.png 1x, b.png 2x": each address before its size.
                const QString value = a.captured(group);
                qsizetype at = 0;
                while (at < value.size()) {
                    while (at < value.size() && (value.at(at).isSpace() || value.at(at) == u','))
                        ++at;
                    qsizetype end = at;
                    while (end < value.size() && !value.at(end).isSpace() && value.at(end) != u',')
                        ++end;
                    if (end > at)
                        refs.append({start + at, end - at});
                    while (end < value.size() && value.at(end) != u',')
                        ++end;
                    at = end;
                }
                continue;
            }
            refs.append({start, a.capturedLength(group), anchor});
        }
    }
    return refs;
}

PageCopy writeCachedPage(const BrowserCacheCatalogue& catalogue, int page, const QString& folder,
                         const QString& fileName, const QString& clashSign, bool picturesOnly) {
    PageCopy copy = copyCachedPage(catalogue, page, folder, clashSign, LinkedPageName(), picturesOnly);
    if (!copy.ok || picturesOnly)
        return copy;
    copy.page = util::JoinPath(folder, fileName.isEmpty() ? catalogue.pages.at(page).fileName : fileName);
    copy.ok = platform::writeFile(copy.page, copy.bytes);
    return copy;
}

PageCopy copyCachedPage(const BrowserCacheCatalogue& catalogue, int page, const QString& folder,
                        const QString& clashSign, const LinkedPageName& linkedName, bool picturesOnly,
                        bool writePictures) {
    PageCopy copy;
    if (page < 0 || page >= catalogue.pages.size())
        return copy;
    const BrowserCachePage& p = catalogue.pages.at(page);
    const CachedResponse& response = catalogue.responses.at(p.response);
    const std::optional<DecodedBody> body =
        decodedBodyOf(catalogue.caches.at(response.cache).folder, response, MaxBody);
    if (!body)
        return copy;
    const HttpHead head = parseHttpHead(response.head);
    QByteArray bytes = withHeaderCharset(body->bytes, head.charset);
    platform::DecodedText decoded = platform::decodeForeign(bytes);
    QString& text = decoded.text;
    // A number the page's encoding cannot carry would name a file its reference does not.
    const QString sign = platform::carriesText(clashSign, decoded.encoding) ? clashSign : QStringLiteral("_");

    const PageReference baseRef = baseReferenceOf(text);
    const QString base = text.mid(baseRef.start, baseRef.length).trimmed();
    const QUrl pageUrl(response.url);
    const QUrl baseUrl = base.isEmpty() ? pageUrl : pageUrl.resolved(QUrl(base));
    const QString ownUrl = pageUrl.adjusted(QUrl::RemoveFragment).toString(QUrl::FullyEncoded);
    QHash<QString, QString> written; // address -> name given
    QHash<QString, QString> names;   // lower-cased name -> address
    const QList<PageReference> refs = pageReferences(text);
    struct Edit {
        qsizetype start;
        qsizetype length;
        QString value;
    };
    std::vector<Edit> edits;
    for (qsizetype i = 0; i < refs.size(); ++i) {
        const PageReference& ref = refs.at(i);
        const QString value = text.mid(ref.start, ref.length).replace(QLatin1String("&amp;"), QLatin1String("&"));
        if (value.isEmpty() || value.startsWith(QLatin1String("data:"), Qt::CaseInsensitive) || value.startsWith(u'#'))
            continue;
        if (ref.link) {
            QUrl linked = baseUrl.resolved(QUrl(value));
            const bool hasFragment = linked.hasFragment();
            const QString fragment = linked.fragment(QUrl::FullyEncoded);
            linked.setFragment(QString());
            QString url = linked.toString(QUrl::FullyEncoded);
            const QChar before = ref.start > 0 ? text.at(ref.start - 1) : QChar();
            const bool quoted = before == u'"' || before == u'\'';
            if (linkedName && url == ownUrl) {
                // A link to the page itself names no file: the copy's own name is not known
                // yet, and the page's bytes must not depend on it.
                const QString written = hasFragment ? u'#' + fragment : QString();
                edits.push_back({ref.start, ref.length, quoted ? written : u'"' + written + u'"'});
                continue;
            }
            QString name = linkedName ? linkedName(url) : QString();
            if (name.isEmpty() && linkedName) {
                url = linked.toString();
                name = linkedName(url);
            }
            if (!name.isEmpty()) {
                copy.links.append({name, url});
                // A character the page's encoding cannot carry is named by its escape, as a
                // browser reads it; the value is quoted, so the name stands apart in the text.
                QString written;
                for (const QChar c : name) {
                    written += platform::carriesText(QString(c), decoded.encoding)
                                   ? QString(c)
                                   : QString::fromLatin1(QUrl::toPercentEncoding(QString(c)));
                }
                if (hasFragment)
                    written += u'#' + fragment;
                if (!quoted)
                    written = u'"' + written + u'"';
                edits.push_back({ref.start, ref.length, written});
                continue;
            }
            // Without the <base>, a relative link would lead into the copy's folder.
            if (!base.isEmpty() && QUrl(value).isRelative())
                edits.push_back({ref.start, ref.length, baseUrl.resolved(QUrl(value)).toString(QUrl::FullyEncoded)});
            continue;
        }
        QUrl target = baseUrl.resolved(QUrl(value));
        target.setFragment(QString());
        const QString address = target.toString(QUrl::FullyEncoded);
        auto it = catalogue.byUrl.constFind(address);
        if (it == catalogue.byUrl.constEnd())
            it = catalogue.byUrl.constFind(target.toString());
        const CachedResponse* found = it == catalogue.byUrl.constEnd() ? nullptr : &catalogue.responses.at(*it);
        if (!found || !parseHttpHead(found->head).isWholeBody()) {
            ++copy.remoteReferences;
            continue;
        }
        QString name = written.value(address);
        if (name.isEmpty()) {
            const std::optional<DecodedBody> picture =
                decodedBodyOf(catalogue.caches.at(found->cache).folder, *found, MaxBody);
            if (!picture) {
                ++copy.remoteReferences;
                continue;
            }
            const QString plain = copyNameOf(found->url);
            if (picturesOnly && !util::IsImageFileName(plain))
                continue;
            // A name another address of this page took, or a different file of that name in the
            // folder (another page's picture, the user's own file), is taken; the same bytes are
            // the picture already there.
            bool same = false;
            const auto taken = [&](const QString& candidate) {
                same = false;
                if (names.contains(candidate.toLower()))
                    return true;
                const QString there = util::JoinPath(folder, candidate);
                if (!platform::fileExists(there))
                    return false;
                same = platform::readFile(there) == std::optional<QByteArray>(picture->bytes);
                return !same;
            };
            const std::optional<QString> free = util::freeName(plain, sign, taken);
            if (!free) {
                ++copy.remoteReferences;
                continue;
            }
            name = *free;
            const QString path = util::JoinPath(folder, name);
            if (!same && writePictures && !platform::writeFile(path, picture->bytes)) {
                ++copy.remoteReferences;
                continue;
            }
            names.insert(name.toLower(), address);
            written.insert(address, name);
            copy.pictures.append({path, name != plain, same});
        }
        edits.push_back({ref.start, ref.length, name});
    }
    if (!base.isEmpty())
        edits.push_back({baseRef.start, baseRef.length, QString()});
    // From the last to the first, so that the places of the earlier ones stay as they are.
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.start > b.start; });
    for (const Edit& e : edits)
        text.replace(e.start, e.length, e.value);
    copy.ok = true;
    if (!picturesOnly)
        copy.bytes = platform::encodeForeign(decoded);
    return copy;
}

QString listedPicturesFolder(const QString& tempFolder) {
    return util::JoinPath(tempFolder, QStringLiteral("ページの画像"));
}

int writeCachedPictures(const BrowserCacheCatalogue& catalogue, const QString& folder) {
    if (!util::FolderExists(folder) && !platform::createFolder(folder))
        return 0;
    QSet<QString> taken; // lower-cased names written
    int written = 0;
    for (const CachedResponse& r : catalogue.responses) {
        const HttpHead head = parseHttpHead(r.head);
        if (!head.isWholeBody() || !head.mimeType.startsWith(QLatin1String("image/")))
            continue;
        const std::optional<DecodedBody> picture = decodedBodyOf(catalogue.caches.at(r.cache).folder, r, MaxBody);
        if (!picture || picture->bytes.isEmpty())
            continue;
        const QString plain = copyNameOf(r.url);
        const std::optional<QString> name = util::freeName(
            plain, QStringLiteral("_"), [&](const QString& candidate) { return taken.contains(candidate.toLower()); });
        if (!name || !platform::writeFile(util::JoinPath(folder, *name), picture->bytes))
            continue;
        taken.insert(name->toLower());
        ++written;
    }
    return written;
}

} // namespace catalogue
