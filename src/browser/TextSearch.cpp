#include "browser/TextSearch.h"

#include "catalogue/BrowserCacheSource.h"

#include "catalogue/CatalogueTexts.h"
#include "catalogue/FolderState.h"
#include "grid/GridInput.h"
#include "grid/GridPageList.h"
#include "grid/GridRec.h"
#include "grid/RowStore.h"
#include "pageops/CaseFold.h"
#include "pageops/SaveUi.h"
#include "platform/Desktop.h"
#include "platform/FileSystem.h"
#include "platform/TextCodec.h"
#include "util/LongWork.h"
#include "util/Paths.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace browser {

namespace {

bool isLineBreak(QChar c) {
    return c == u'\r' || c == u'\n';
}

// A page line made fit for one console row: the row store separates rows and cells by control
// characters, so those of the page become blanks; escaped bytes become U+FFFD.
QString consoleText(const QString& line, platform::Encoding encoding) {
    QString out = platform::displayText(line, encoding);
    for (QChar& c : out) {
        if (c.unicode() < 0x20 && c != u'\t')
            c = u' ';
    }
    return out;
}

// Pages are read and searched on at most this many threads.
constexpr int MaxReaders = 8;

struct PageHits {
    std::atomic<bool> ready{false};
    bool read = false;
    QStringList lines;
};

// Reads (`read` gives the bytes of page i), decodes and searches `count` pages on a small pool
// of threads and hands the results to `take` in page order, on the calling thread, as soon as
// each is ready. The calling thread reads pages too while the next result in order is not ready
// yet. When `take` returns false no further page is read or handed over.
void searchPages(qsizetype count, const std::function<std::optional<QByteArray>(qsizetype)>& read, const QString& word,
                 const std::function<bool(qsizetype, const PageHits&)>& take) {
    std::vector<PageHits> hits(static_cast<size_t>(count));
    std::atomic<qsizetype> next{0};
    const auto searchOne = [&](qsizetype i) {
        PageHits& h = hits[size_t(i)];
        if (const std::optional<QByteArray> bytes = read(i)) {
            pageops::PageText page;
            page.setBytes(*bytes);
            h.read = true;
            h.lines = linesHolding(page, word);
        }
        h.ready.store(true, std::memory_order_release);
    };
    const auto work = [&] {
        for (qsizetype i = next++; i < count; i = next++)
            searchOne(i);
    };
    const int threads = std::clamp(int(std::thread::hardware_concurrency()), 1, MaxReaders);
    std::vector<std::thread> pool;
    for (int t = 1; t < threads && t < count; ++t)
        pool.emplace_back(work);
    for (qsizetype i = 0; i < count; ++i) {
        PageHits& h = hits[size_t(i)];
        while (!h.ready.load(std::memory_order_acquire)) {
            const qsizetype j = next++;
            if (j < count)
                searchOne(j);
            else
                std::this_thread::yield();
        }
        const bool more = take(i, h);
        h.lines.clear();
        if (!more) {
            next = count; // the readers finish the page they hold and stop
            break;
        }
    }
    for (std::thread& t : pool)
        t.join();
}

} // namespace

bool isImageListPage(const QString& relativePath) {
    for (const QString& prefix : {QStringLiteral("画像リスト"), QStringLiteral("画像一覧")}) {
        if (!relativePath.startsWith(prefix))
            continue;
        const qsizetype at = prefix.size();
        if (relativePath.size() > at + 1 && relativePath.at(at) >= u'0' && relativePath.at(at) <= u'9' &&
            relativePath.at(at + 1) == u'.')
            return true;
    }
    return false;
}

QStringList linesHolding(const pageops::PageText& page, const QString& word) {
    QStringList lines;
    const QString needle = pageops::lowerSameLength(word);
    if (needle.isEmpty())
        return lines;
    const QString& text = page.text();
    const QString& copy = page.searchCopy();
    const qsizetype length = std::min(text.size(), copy.size());
    qsizetype from = 0;
    while (from < length) {
        const qsizetype hit = copy.indexOf(needle, from);
        if (hit < 0 || hit >= length)
            break;
        // The line is taken from the page as written: the search copy turns single line feeds into
        // blanks, which would make a page with LF line ends one long line.
        qsizetype start = hit;
        while (start > 0 && !isLineBreak(text.at(start - 1)))
            --start;
        qsizetype end = hit;
        while (end < length && !isLineBreak(text.at(end)))
            ++end;
        lines.append(consoleText(text.mid(start, end - start), page.encoding()));
        // Further hits on the same line give no further console line; a hit that begins on a
        // line break still moves the search on.
        from = std::max(end, hit + 1);
    }
    return lines;
}

TextSearch::TextSearch(const catalogue::FolderState& folders, const catalogue::CatalogueTexts& texts,
                       pageops::SaveUi& ui)
    : m_folders(folders), m_texts(texts), m_ui(ui), m_scanner(folders, texts.scan) {
    m_scanner.setUi(&m_ui);
}

QString TextSearch::relativePathOf(int row, const QString& fileName) const {
    const catalogue::Catalogue& catalogue = m_texts.catalogue;
    const int catalogueRow = catalogue.catalogueRowOf(row);
    QString relative;
    if (catalogueRow >= 0 && catalogueRow < catalogue.fileSerials.size())
        relative = m_texts.scan.scanList.relativePathOfSerial(catalogue.fileSerials.at(catalogueRow));
    return relative.isEmpty() ? fileName : relative;
}

bool TextSearch::run(grid::GridRec& g, platform::Surface& surface, QString& searchText, const AskText& ask) {
    platform::processPendingEvents();
    if (!ask)
        return false;
    const QString answer =
        ask(QStringLiteral("探したい単語を入力して下さい"), QStringLiteral("文字列の検索"), searchText);
    if (answer.isEmpty())
        return false;
    searchText = answer;
    search(g, surface, answer);
    return true;
}

int TextSearch::search(grid::GridRec& g, platform::Surface& surface, const QString& word) {
    m_ui.setBusyPointer(true);
    pageops::ScanModes& modes = m_scanner.modes();
    modes.displayMode = false;
    modes.deleteListing = false;
    modes.quietReading = false;
    m_scanner.resetBatch();
    m_ui.clearConsole();
    m_ui.setConsoleSourceFolder(QString());
    m_ui.addConsoleLine(QStringLiteral("検索中：「") + word + QStringLiteral("」"), 2);

    // The rows to read, in list order; image list pages are deselected unread.
    struct Job {
        int row;
        QString relative;
    };
    QList<Job> jobs;
    QStringList paths;
    const grid::GridPageList rows(g, m_texts.catalogue);
    for (int row : rows.selectedRows()) {
        const QString fileName = rows.cell(2, row);
        if (fileName.isEmpty())
            continue;
        const QString relative = relativePathOf(row, fileName);
        if (isImageListPage(relative)) {
            grid::GridSelectRow(g, surface, row, false);
            continue;
        }
        jobs.append({row, relative});
        paths.append(util::JoinPath(m_folders.viewFolder, relative));
    }

    // Lines are added without scrolling the console; it is brought to its last line once, by the
    // closing line, so a search with thousands of hit lines draws the console once.
    int found = 0;
    // Stopped between two pages: the pages searched so far keep their result, the others stay
    // selected as they were.
    util::WorkScope work(m_ui.longWork(), QStringLiteral("検索"), jobs.size());
    qsizetype searched = 0;
    // The pages of a browser cache view are its answers' decoded bodies (with the answer's
    // charset when the page declares none); any other page is its file.
    const std::shared_ptr<const catalogue::BrowserCacheCatalogue> cache = m_texts.browserCache;
    const auto read = [&](qsizetype k) -> std::optional<QByteArray> {
        if (!cache)
            return platform::readFile(paths.at(k));
        const int page = catalogue::browserCachePageOfRow(*cache, jobs.at(k).relative);
        if (page < 0)
            return std::nullopt;
        const catalogue::CachedResponse& r = cache->responses.at(cache->pages.at(page).response);
        constexpr qint64 MaxSearched = 64LL * 1024 * 1024;
        const std::optional<catalogue::DecodedBody> body =
            catalogue::decodedBodyOf(cache->caches.at(r.cache).folder, r, MaxSearched);
        if (!body)
            return std::nullopt;
        return catalogue::withHeaderCharset(body->bytes, catalogue::parseHttpHead(r.head).charset);
    };
    searchPages(jobs.size(), read, word, [&](qsizetype k, const PageHits& page) {
        if (!work.next(k))
            return false;
        searched = k + 1;
        const Job& job = jobs.at(k);
        m_ui.addConsoleLine(QStringLiteral("HTMﾌｧｲﾙ [") + paths.at(k) + u']', 1, false);
        if (!page.read)
            m_ui.addConsoleLine(QStringLiteral("　　… ファイル無し"), 0, false);
        if (page.lines.isEmpty()) {
            m_ui.addConsoleLine(QStringLiteral("・") + job.relative + QStringLiteral("…指定文字なし"), 2, false);
            grid::GridSelectRow(g, surface, job.row, false);
            return true;
        }
        for (const QString& line : page.lines)
            m_ui.addConsoleLine(QStringLiteral("　　") + line, 0, false);
        ++found;
        return true;
    });

    if (found > 0)
        m_ui.addConsoleLine(u' ' + QString::number(found) + QStringLiteral("個のホームページが見つかりました"), 2);
    else
        m_ui.addConsoleLine(QStringLiteral("指定文字を含むホームページはありません"), 2);
    if (work.stopped())
        m_ui.addConsoleLine(util::stoppedLine(QStringLiteral("検索"), searched, jobs.size()), 5);
    m_ui.redrawConsole();
    m_ui.beep();
    m_ui.setBusyPointer(false);
    m_ui.focusPageList();
    return found;
}

} // namespace browser
