#include "catalogue/BrowserCacheView.h"

#include "catalogue/AssemblyUi.h"
#include "catalogue/CatalogueRows.h"
#include "catalogue/CatalogueTexts.h"
#include "catalogue/FolderState.h"
#include "catalogue/Ie5Index.h"
#include "catalogue/LevelTree.h"
#include "catalogue/RefreshState.h"
#include "catalogue/Separators.h"
#include "catalogue/TitleReader.h"
#include "platform/FileSystem.h"
#include "platform/TextCodec.h"
#include "util/LongWork.h"
#include "util/Parallel.h"
#include "util/Paths.h"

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

bool hasPageExtension(const QString& name) {
    static const char* const extensions[] = {".htm", ".html", ".shtml", ".xhtml", ".xht"};
    return std::any_of(std::begin(extensions), std::end(extensions),
                       [&](const char* e) { return name.endsWith(QLatin1String(e), Qt::CaseInsensitive); });
}

} // namespace

QString savedNameOfUrl(const QString& url) {
    QStringView path(url);
    const auto cut = std::find_if(path.cbegin(), path.cend(), [](QChar ch) { return ch == u'?' || ch == u'#'; });
    path.truncate(cut - path.cbegin());
    const qsizetype scheme = path.indexOf(u"://");
    const qsizetype pathStart = path.indexOf(u'/', scheme < 0 ? 0 : scheme + 3);
    path = pathStart < 0 ? QStringView() : path.mid(pathStart);
    const QStringView segment = path.mid(path.lastIndexOf(u'/') + 1);
    // A segment without percent escapes (and without a lone surrogate, which the round trip
    // through UTF-8 would change) decodes to itself.
    const bool plain =
        std::none_of(segment.cbegin(), segment.cend(), [](QChar c) { return c == u'%' || c.isSurrogate(); });
    QString name = plain ? segment.toString() : QUrl::fromPercentEncoding(segment.toUtf8());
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
    taken.reserve(names.size());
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

BrowserCacheCatalogue catalogueBrowserCache(const QList<BrowserCacheFolder>& caches, QList<BrowserCacheRead> reads) {
    BrowserCacheCatalogue c;
    c.caches = caches;
    // The newest answer of each URL, with the title the reader gave it.
    struct Kept {
        int read;
        int response;
    };
    QList<Kept> kept;
    qsizetype answers = 0;
    for (const BrowserCacheRead& read : reads)
        answers += read.responses.size();
    c.byUrl.reserve(answers);
    kept.reserve(answers);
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
        QString name; // the name it is saved under before clashes are numbered
        QString key;  // the address in lower case when it is all ASCII
        bool ascii = false;
    };
    std::vector<Page> pages;
    for (qsizetype k = 0; k < kept.size(); ++k) {
        BrowserCacheRead& read = reads[kept.at(k).read];
        CachedResponse r = std::move(read.responses[kept.at(k).response]);
        r.cache = kept.at(k).read;
        const auto title = read.titles.constFind(kept.at(k).response);
        if (title != read.titles.constEnd() && isWebUrl(r.url))
            pages.push_back(Page{int(k), QString(), *title, QString(), QString(), false});
        c.responses.append(std::move(r));
    }
    // Each page's texts come from its URL alone: they are made on a few threads, in the order
    // the answers were read (and lie in memory) rather than in address order.
    constexpr int TextThreads = 4;
    util::runInParallel(qsizetype(pages.size()), TextThreads, [&](qsizetype i) {
        Page& page = pages[size_t(i)];
        const QString& url = c.responses.at(page.response).url;
        page.address = addressOf(url);
        page.name = savedNameOfUrl(url);
        page.ascii =
            std::all_of(page.address.cbegin(), page.address.cend(), [](QChar ch) { return ch.unicode() < 0x80; });
        if (page.ascii)
            page.key = page.address.toLower();
    });
    // Address order: without regard to case, then the exact text. Two ASCII addresses compare
    // as their lower-case forms do, which are made once.
    std::sort(pages.begin(), pages.end(), [](const Page& a, const Page& b) {
        const int order = a.ascii && b.ascii ? a.key.compare(b.key) : a.address.compare(b.address, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a.address < b.address;
    });
    QStringList names;
    names.reserve(qsizetype(pages.size()));
    c.pages.reserve(qsizetype(pages.size()));
    for (Page& p : pages) {
        names.append(std::move(p.name));
        c.pages.append(BrowserCachePage{p.response, std::move(p.address), std::move(p.title), QString(),
                                        c.responses.at(p.response).fetched});
    }
    const QStringList numbered = numberClashingNames(names);
    c.pageByFileName.reserve(c.pages.size());
    for (qsizetype i = 0; i < c.pages.size(); ++i) {
        c.pages[i].fileName = numbered.at(i);
        if (!c.pageByFileName.contains(c.pages.at(i).fileName))
            c.pageByFileName.insert(c.pages.at(i).fileName, int(i));
    }
    return c;
}

namespace {

// An address or name with a separator of the stored texts cannot stand in a row.
bool storable(const QString& text) {
    return std::none_of(text.cbegin(), text.cend(),
                        [](QChar ch) { return ch.unicode() < 0x20 || ch.unicode() == 0x7F; });
}

// The level tree's rows of a view: each page is the file of its address, under the name it is
// saved under, with the title its answer gave and the date it was last fetched. The title of an
// address is that of the view's page of exactly that address, as an IE5 cache's URL list holds
// the titles of its pages.
class PagesOfView final : public LevelTreeSource {
public:
    explicit PagesOfView(const BrowserCacheCatalogue& view) : m_view(view) {}

    void addPage(int page) {
        const BrowserCachePage& p = m_view.pages.at(page);
        if (!m_titles.contains(p.address))
            m_titles.insert(p.address, p.title);
    }
    File fileOf(qint32 serial) const override {
        File file;
        if (serial < 0 || serial >= m_view.pages.size())
            return file;
        const BrowserCachePage& page = m_view.pages.at(serial);
        file.found = true;
        file.title = page.title;
        file.path = page.fileName;
        file.name = page.fileName;
        return file;
    }
    QString titleOfAddress(const QString& address) const override { return m_titles.value(address); }
    quint64 dateOf(qint32 serial) const override {
        return serial >= 0 && serial < m_view.pages.size() ? m_view.pages.at(serial).date : 0;
    }
    qint32 groupSerial() const override { return qint32(m_view.pages.size()); }

private:
    const BrowserCacheCatalogue& m_view;
    QHash<QString, QString> m_titles; // the pages' addresses -> their titles
};

} // namespace

Catalogue catalogueOfBrowserCache(const BrowserCacheCatalogue& view) {
    SortedList sorted;
    PagesOfView source(view);
    for (qsizetype i = 0; i < view.pages.size(); ++i) {
        const BrowserCachePage& page = view.pages.at(i);
        if (storable(page.address) && storable(page.fileName)) {
            sorted.add(page.address, qint32(i));
            source.addPage(int(i));
        }
    }
    // Only the tree's rows of the sorted addresses are built: the pages without an address and
    // the finish (the scan's list files) are the assembly's, so the folders, texts and state it
    // is given stay empty, and nothing is shown on the way.
    FolderState folders;
    CatalogueTexts texts;
    AssemblyUi quiet;
    RefreshState state;
    LevelTree tree(folders, texts, quiet, state, sorted, &source);
    tree.BuildRows();
    Catalogue c = tree.takeCatalogue();
    c.changed = false;
    return c;
}

QList<BrowserCacheRow> rowsOfBrowserCache(const BrowserCacheCatalogue& view) {
    const Catalogue c = catalogueOfBrowserCache(view);
    const QList<RowCells> cells = splitRows(c.rowText);
    QList<BrowserCacheRow> rows;
    rows.reserve(cells.size());
    for (qsizetype r = 0; r < cells.size(); ++r) {
        const bool page = c.states.at(r) == sep::StatePage;
        rows.append(BrowserCacheRow{cells.at(r).title.toString(), cells.at(r).address.toString(),
                                    cells.at(r).file.toString(), c.levels.at(r).unicode(), c.fileDates.at(r),
                                    page ? c.fileSerials.at(r) : -1});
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

std::optional<BrowserCacheCatalogue> openBrowserCacheView(const QString& folder, QStringList& warnings,
                                                          util::LongWork* work) {
    // An IE5 cache holds its own view. A folder of "cache*" subfolders is an IE3 cache unless
    // one of them is a cache of today's browsers (a Firefox profile holds "cache2", a Chromium
    // profile "Cache").
    if (platform::fileLength(util::JoinPath(util::JoinPath(folder, Ie5ContentFolder), Ie5IndexName)) >= 0)
        return std::nullopt;
    const QList<BrowserCacheFolder> caches = findBrowserCaches(folder);
    if (caches.isEmpty())
        return std::nullopt;
    QList<BrowserCacheRead> reads;
    // The answers of the caches read before count with those of the one being read.
    util::WorkScope scope(work, QString(), 0);
    qsizetype before = 0;
    qsizetype taken = 0;
    const ReadStepFn step = [&](qsizetype n) {
        taken = n;
        return scope.next(before + n);
    };
    for (const BrowserCacheFolder& cache : caches) {
        taken = 0;
        BrowserCacheRead read = readBrowserCacheIsolated(cache, work ? step : ReadStepFn());
        if (read.outcome == BrowserCacheRead::Outcome::Stopped) {
            BrowserCacheCatalogue stopped;
            stopped.caches = caches;
            stopped.stopped = true;
            stopped.answersRead = before + taken;
            return stopped;
        }
        before += read.responses.size();
        if (read.outcome == BrowserCacheRead::Outcome::Damaged)
            warnings.append(damagedCacheMessage(cache.folder));
        else if (!read.error.isEmpty())
            warnings.append(damagedEntriesMessage(cache.folder, std::max<qsizetype>(1, read.damaged.size())));
        else if (!read.damaged.isEmpty())
            warnings.append(damagedEntriesMessage(cache.folder, read.damaged.size()));
        reads.append(std::move(read));
    }
    return catalogueBrowserCache(caches, std::move(reads));
}

} // namespace catalogue
