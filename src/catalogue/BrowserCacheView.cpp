#include "catalogue/BrowserCacheView.h"

#include "catalogue/Ie5Index.h"
#include "platform/FileSystem.h"
#include "util/Paths.h"
#include "catalogue/TitleReader.h"
#include "platform/TextCodec.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace catalogue {

namespace {

// Enough of a compressed body to give the first 8192 bytes of the page.
constexpr qint64 TitleStoredBytes = 128 * 1024;

bool isWebUrl(const QString& url) {
    return url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

QString addressOf(const QString& url) {
    return url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ? url.mid(7) : url;
}

// The part of an address before its path: "host:port" or "https://host".
QString siteOf(const QString& address) {
    const qsizetype scheme = address.indexOf(QLatin1String("://"));
    const qsizetype from = scheme < 0 ? 0 : scheme + 3;
    const qsizetype slash = address.indexOf(u'/', from);
    return slash < 0 ? address : address.left(slash);
}

bool hasPageExtension(const QString& name) {
    static const char* const extensions[] = {".htm", ".html", ".shtml", ".xhtml", ".xht"};
    return std::any_of(std::begin(extensions), std::end(extensions),
                       [&](const char* e) { return name.endsWith(QLatin1String(e), Qt::CaseInsensitive); });
}

} // namespace

QString savedNameOfUrl(const QString& url) {
    QString path = url;
    const qsizetype cut = path.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    if (cut >= 0)
        path.truncate(cut);
    const qsizetype scheme = path.indexOf(QLatin1String("://"));
    const qsizetype pathStart = path.indexOf(u'/', scheme < 0 ? 0 : scheme + 3);
    path = pathStart < 0 ? QString() : path.mid(pathStart);
    QString name = QUrl::fromPercentEncoding(path.mid(path.lastIndexOf(u'/') + 1).toUtf8());
    for (QChar& c : name) {
        if (c.unicode() < 0x20 || QStringView(u"\\/:*?\"<>|").contains(c) || c == QChar(0x7F))
            c = u'_';
    }
    while (name.endsWith(u'.') || name.endsWith(u' '))
        name.chop(1);
    if (name.isEmpty())
        return QStringLiteral("index.html");
    return hasPageExtension(name) ? name : name + QStringLiteral(".html");
}

QStringList numberClashingNames(const QStringList& names) {
    QHash<QString, int> taken; // lower-cased name -> how many hold it
    QStringList numbered;
    numbered.reserve(names.size());
    for (const QString& name : names) {
        QString candidate = name;
        const qsizetype dot = name.lastIndexOf(u'.');
        const QString base = dot < 0 ? name : name.left(dot);
        const QString extension = dot < 0 ? QString() : name.mid(dot);
        int& count = taken[name.toLower()];
        // A numbered name can itself clash with a name taken before ("a[1].html"): go on.
        while (count > 0 || (candidate != name && taken.contains(candidate.toLower()))) {
            candidate = base + u'[' + QString::number(count) + u']' + extension;
            if (!taken.contains(candidate.toLower()))
                break;
            ++count;
        }
        ++count;
        if (candidate != name)
            taken.insert(candidate.toLower(), 1);
        numbered.append(candidate);
    }
    return numbered;
}

std::optional<DecodedBody> decodedBodyOf(const QString& cacheFolder, const CachedResponse& response, qint64 maxBytes) {
    const HttpHead head = parseHttpHead(response.head);
    // An unencoded body needs no more stored bytes than wanted; an encoded one may.
    const bool encoded = !head.contentEncoding.isEmpty() && head.contentEncoding != QLatin1String("identity");
    const qint64 stored = encoded ? std::max(maxBytes, TitleStoredBytes) : maxBytes;
    const std::optional<QByteArray> bytes = readStoredBody(cacheFolder, response, stored);
    if (!bytes)
        return std::nullopt;
    std::optional<DecodedBody> body = decodeBody(*bytes, head.contentEncoding, qsizetype(std::min<qint64>(maxBytes, 0x7FFF0000)));
    if (body && bytes->size() < response.bodyLength && !encoded)
        body->complete = false;
    return body;
}

QByteArray withHeaderCharset(const QByteArray& head, const QString& charset) {
    if (charset.isEmpty() || platform::declaresEncoding(head))
        return head;
    return "<meta charset=\"" + charset.toLatin1() + "\">" + head;
}

BrowserCacheCatalogue catalogueBrowserCache(const QList<BrowserCacheFolder>& caches, const QList<BrowserCacheRead>& reads) {
    BrowserCacheCatalogue c;
    c.caches = caches;
    QList<CachedResponse> all;
    QHash<qsizetype, QByteArray> starts; // by place in `all`
    for (qsizetype i = 0; i < reads.size() && i < caches.size(); ++i) {
        const BrowserCacheRead& read = reads.at(i);
        for (qsizetype j = 0; j < read.responses.size(); ++j) {
            CachedResponse r = read.responses.at(j);
            r.cache = int(i);
            const auto start = read.pageStarts.constFind(int(j));
            if (start != read.pageStarts.constEnd())
                starts.insert(all.size(), *start);
            all.append(r);
        }
        for (const QString& d : reads.at(i).damaged)
            c.damaged.append(caches.at(i).folder + u'\\' + d);
    }
    // The newest answer of each URL, with the decoded start the reader gave it.
    QHash<QString, qsizetype> newest;
    QList<qsizetype> kept;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const auto it = newest.constFind(all.at(i).url);
        if (it == newest.constEnd()) {
            newest.insert(all.at(i).url, kept.size());
            kept.append(i);
        } else if (all.at(i).fetched > all.at(kept.at(*it)).fetched) {
            kept[*it] = i;
        }
    }
    QHash<int, QByteArray> keptStarts;
    for (qsizetype k = 0; k < kept.size(); ++k) {
        c.responses.append(all.at(kept.at(k)));
        const auto start = starts.constFind(kept.at(k));
        if (start != starts.constEnd())
            keptStarts.insert(int(k), *start);
    }
    QList<int> pageResponses;
    for (qsizetype i = 0; i < c.responses.size(); ++i) {
        c.byUrl.insert(c.responses.at(i).url, int(i));
        if (isWebUrl(c.responses.at(i).url) && parseHttpHead(c.responses.at(i).head).isPage())
            pageResponses.append(int(i));
    }
    // Address order: the collation of the lists, then the exact text.
    std::sort(pageResponses.begin(), pageResponses.end(), [&](int a, int b) {
        const QString x = addressOf(c.responses.at(a).url);
        const QString y = addressOf(c.responses.at(b).url);
        const int order = x.compare(y, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : x < y;
    });
    QStringList names;
    for (int r : pageResponses) {
        const CachedResponse& response = c.responses.at(r);
        BrowserCachePage page;
        page.response = r;
        page.address = addressOf(response.url);
        page.date = response.fetched;
        const HttpHead head = parseHttpHead(response.head);
        std::optional<QByteArray> start;
        if (const auto given = keptStarts.constFind(r); given != keptStarts.constEnd())
            start = *given;
        else if (const std::optional<DecodedBody> body = decodedBodyOf(caches.at(response.cache).folder, response, TitleHeadBytes))
            start = body->bytes;
        if (start)
            page.title = titleOfHead(withHeaderCharset(*start, head.charset), true);
        names.append(savedNameOfUrl(response.url));
        c.pages.append(page);
    }
    const QStringList numbered = numberClashingNames(names);
    for (qsizetype i = 0; i < c.pages.size(); ++i)
        c.pages[i].fileName = numbered.at(i);
    return c;
}

QList<BrowserCacheRow> rowsOfBrowserCache(const BrowserCacheCatalogue& catalogue) {
    QList<BrowserCacheRow> rows;
    const QList<BrowserCachePage>& pages = catalogue.pages;
    for (qsizetype i = 0; i < pages.size();) {
        const QString site = siteOf(pages.at(i).address);
        qsizetype end = i;
        qsizetype root = -1;
        while (end < pages.size() && siteOf(pages.at(end).address).compare(site, Qt::CaseInsensitive) == 0) {
            if (root < 0 && pages.at(end).address == site + u'/')
                root = end;
            ++end;
        }
        const bool grouped = end - i > 1;
        if (grouped && root < 0)
            rows.append(BrowserCacheRow{site, site + u'/', QString(), 1, 0, -1});
        const auto pageRow = [&](qsizetype p, int level) {
            const BrowserCachePage& page = pages.at(p);
            rows.append(BrowserCacheRow{page.title.isEmpty() ? page.fileName : page.title, page.address, page.fileName,
                                        level, page.date, int(p)});
        };
        if (root >= 0)
            pageRow(root, 1);
        for (qsizetype p = i; p < end; ++p) {
            if (p != root)
                pageRow(p, grouped ? 2 : 1);
        }
        i = end;
    }
    return rows;
}

} // namespace catalogue

namespace catalogue {

QString damagedEntriesMessage(const QString& cacheFolder, qsizetype count) {
    return QStringLiteral("ブラウザのキャッシュ %1 の %2 個の項目は壊れているため読めませんでした。")
        .arg(cacheFolder)
        .arg(count);
}

QString damagedCacheMessage(const QString& cacheFolder) {
    return QStringLiteral("ブラウザのキャッシュ %1 は壊れているため読めませんでした。").arg(cacheFolder);
}

std::optional<BrowserCacheCatalogue> openBrowserCacheView(const QString& folder, QStringList& warnings) {
    // An IE5 cache holds its own view. A folder of "cache*" subfolders is an IE3 cache unless
    // one of them is a cache of today's browsers (a Firefox profile holds "cache2", a Chromium
    // profile "Cache").
    if (platform::fileLength(util::JoinPath(util::JoinPath(folder, Ie5ContentFolder), Ie5IndexName)) >= 0)
        return std::nullopt;
    const QList<BrowserCacheFolder> caches = findBrowserCaches(folder);
    if (caches.isEmpty())
        return std::nullopt;
    QList<BrowserCacheRead> reads;
    for (const BrowserCacheFolder& cache : caches) {
        BrowserCacheRead read = readBrowserCacheIsolated(cache);
        if (read.outcome == BrowserCacheRead::Outcome::Stopped) {
            BrowserCacheCatalogue stopped;
            stopped.caches = caches;
            return stopped;
        }
        if (read.outcome == BrowserCacheRead::Outcome::Damaged)
            warnings.append(damagedCacheMessage(cache.folder));
        else if (!read.error.isEmpty())
            warnings.append(damagedEntriesMessage(cache.folder, std::max<qsizetype>(1, read.damaged.size())));
        else if (!read.damaged.isEmpty())
            warnings.append(damagedEntriesMessage(cache.folder, read.damaged.size()));
        reads.append(std::move(read));
    }
    return catalogueBrowserCache(caches, reads);
}

} // namespace catalogue
