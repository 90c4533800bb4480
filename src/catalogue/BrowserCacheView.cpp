#include "catalogue/BrowserCacheView.h"

#include "catalogue/Ie5Index.h"
#include "platform/FileSystem.h"
#include "util/Paths.h"
#include "catalogue/TitleReader.h"
#include "platform/TextCodec.h"

#include <QUrl>

#include <algorithm>

namespace catalogue {

namespace {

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
    const auto cut = std::find_if(path.cbegin(), path.cend(), [](QChar ch) { return ch == u'?' || ch == u'#'; });
    path.truncate(cut - path.cbegin());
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
    // A compressed body is read whole (up to a bound): its start may need any part of it.
    constexpr qint64 MaxStored = 256LL * 1024 * 1024;
    const qint64 stored = encoded ? MaxStored : maxBytes;
    const std::optional<QByteArray> bytes = readStoredBody(cacheFolder, response, stored);
    if (!bytes)
        return std::nullopt;
    std::optional<DecodedBody> body =
        decodeBody(*bytes, head.contentEncoding, qsizetype(std::min<qint64>(maxBytes, 0x7FFF0000)));
    if (body && bytes->size() < response.bodyLength && !encoded)
        body->complete = false;
    return body;
}

QByteArray withHeaderCharset(const QByteArray& head, const QString& charset) {
    if (charset.isEmpty() || platform::declaresEncoding(head))
        return head;
    return "<meta charset=\"" + charset.toLatin1() + "\">" + head;
}

BrowserCacheCatalogue catalogueBrowserCache(const QList<BrowserCacheFolder>& caches,
                                            const QList<BrowserCacheRead>& reads) {
    BrowserCacheCatalogue c;
    c.caches = caches;
    // The newest answer of each URL, with the title the reader gave it.
    struct Kept {
        int read;
        int response;
    };
    QList<Kept> kept;
    for (qsizetype i = 0; i < reads.size() && i < caches.size(); ++i) {
        const BrowserCacheRead& read = reads.at(i);
        for (const QString& d : read.damaged)
            c.damaged.append(caches.at(i).folder + u'\\' + d);
        for (qsizetype j = 0; j < read.responses.size(); ++j) {
            const CachedResponse& r = read.responses.at(j);
            const auto it = c.byUrl.constFind(r.url);
            if (it == c.byUrl.constEnd()) {
                c.byUrl.insert(r.url, int(kept.size()));
                kept.append({int(i), int(j)});
            } else if (r.fetched > reads.at(kept.at(*it).read).responses.at(kept.at(*it).response).fetched) {
                kept[*it] = {int(i), int(j)};
            }
        }
    }
    c.responses.reserve(kept.size());
    struct Page {
        int response;
        QString address;
        QString title;
    };
    std::vector<Page> pages;
    for (qsizetype k = 0; k < kept.size(); ++k) {
        const BrowserCacheRead& read = reads.at(kept.at(k).read);
        CachedResponse r = read.responses.at(kept.at(k).response);
        r.cache = kept.at(k).read;
        const auto title = read.titles.constFind(kept.at(k).response);
        if (title != read.titles.constEnd() && isWebUrl(r.url))
            pages.push_back({int(k), addressOf(r.url), *title});
        c.responses.append(std::move(r));
    }
    // Address order: without regard to case, then the exact text.
    std::sort(pages.begin(), pages.end(), [](const Page& a, const Page& b) {
        const int order = a.address.compare(b.address, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a.address < b.address;
    });
    QStringList names;
    names.reserve(qsizetype(pages.size()));
    c.pages.reserve(qsizetype(pages.size()));
    for (Page& p : pages) {
        const CachedResponse& response = c.responses.at(p.response);
        names.append(savedNameOfUrl(response.url));
        c.pages.append(
            BrowserCachePage{p.response, std::move(p.address), std::move(p.title), QString(), response.fetched});
    }
    const QStringList numbered = numberClashingNames(names);
    for (qsizetype i = 0; i < c.pages.size(); ++i)
        c.pages[i].fileName = numbered.at(i);
    return c;
}

namespace {

// An address or name with a separator of the stored texts cannot stand in a row.
bool storable(const QString& text) {
    return std::none_of(text.cbegin(), text.cend(),
                        [](QChar ch) { return ch.unicode() < 0x20 || ch.unicode() == 0x7F; });
}

} // namespace

QList<BrowserCacheRow> rowsOfBrowserCache(const BrowserCacheCatalogue& catalogue) {
    QList<BrowserCacheRow> rows;
    const QList<BrowserCachePage>& all = catalogue.pages;
    QList<int> pages; // the pages that can stand in a row, by their number in the view
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (storable(all.at(i).address) && storable(all.at(i).fileName))
            pages.append(int(i));
    }
    const auto address = [&](qsizetype p) -> const QString& { return all.at(pages.at(p)).address; };
    for (qsizetype i = 0; i < pages.size();) {
        const QString site = siteOf(address(i));
        qsizetype end = i;
        qsizetype root = -1;
        while (end < pages.size() && siteOf(address(end)).compare(site, Qt::CaseInsensitive) == 0) {
            if (root < 0 && address(end) == site + u'/')
                root = end;
            ++end;
        }
        const bool grouped = end - i > 1;
        if (grouped && root < 0)
            rows.append(BrowserCacheRow{site, site + u'/', QString(), 1, 0, -1});
        const auto pageRow = [&](qsizetype p, int level) {
            const BrowserCachePage& page = all.at(pages.at(p));
            rows.append(BrowserCacheRow{page.title.isEmpty() ? page.fileName : page.title, page.address, page.fileName,
                                        level, page.date, pages.at(p)});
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
    return QStringLiteral("ブラウザーのキャッシュ %1 の %2 個の項目は壊れているため読めませんでした。")
        .arg(cacheFolder)
        .arg(count);
}

QString damagedCacheMessage(const QString& cacheFolder) {
    return QStringLiteral("ブラウザーのキャッシュ %1 は壊れているため読めませんでした。").arg(cacheFolder);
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
