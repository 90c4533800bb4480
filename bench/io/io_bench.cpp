// Input and output benchmark. For each measure it prints one row of the table
//
//   | measure | size | figure | floor or peer | ratio | goal |
//
// where a figure is "min / median / max" seconds over --runs runs (default 3), and the floor
// or peer is measured the same way in the same run, each of its runs right after one of the
// measure, so that the machine's changing load falls on both:
//
//  - cold build (folder scan, assembly, title cache, list files) of N generated pages, next
//    to the plain I/O floor: opendir/readdir of the view folder and its cache subfolders,
//    open/read of each page's first 8,192 bytes and of every index file, without the
//    program's path layer;
//  - saving 1,000 pages with their images into an empty folder, next to `cp -r` of the
//    folder the save wrote (the same files and bytes) followed by one fdatasync per file;
//  - the text search of 20,000 selected pages (every page of that cache), next to
//    `rg -F -i -l` on the same pages (the peer is left out when rg is not installed).
//
//   io_bench --dir D [--pages N ...] [--runs R] [--cold] [--only cold|save|search] [--scratch S]
//
// Caches are generated under D/N once and kept (D is needed: nothing is written anywhere
// unasked). The page cache is warm unless
// --cold is given as root: then it is dropped before every figure and its floor.

#include "browser/TextSearch.h"
#include "catalogue/AssemblyUi.h"
#include "catalogue/CatalogueTexts.h"
#include "catalogue/FolderState.h"
#include "catalogue/Refresh.h"
#include "catalogue/RefreshHost.h"
#include "catalogue/Separators.h"
#include "grid/GridInput.h"
#include "grid/GridView.h"
#include "grid/RowStore.h"
#include "pageops/ImageQuestionView.h"
#include "pageops/ImageQuestions.h"
#include "pageops/PageSaver.h"
#include "pageops/ReferenceScanner.h"
#include "pageops/SaveUi.h"
#include "platform/DriveMap.h"
#include "platform/FileSystem.h"
#include "settings/SettingsStore.h"
#include "util/Files.h"
#include "util/Paths.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "../BenchCache.h"

#include "../BenchReport.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace catalogue;

namespace {

bool g_cold = false;
// Everything the benchmark writes (program folder, save destinations) lies on drive D:, a
// folder of its own, so a cache shared with other benchmarks is only read. --scratch names
// another one, so that two runs at the same time do not empty each other's program folder;
// the list files of the last cold build stay in its "prog" folder.
QString g_scratch; // default: D + "-io/scratch", beside the caches' folder D

void dropPageCache() {
    if (!g_cold)
        return;
    ::sync();
    QFile f(QStringLiteral("/proc/sys/vm/drop_caches"));
    if (f.open(QIODevice::WriteOnly))
        f.write("3\n");
}

struct Figure {
    double min = 0, median = 0, max = 0;
};

// Runs `prepare` (not timed) and `measure` `runs` times.
Figure figure(int runs, const std::function<void()>& prepare, const std::function<void()>& measure) {
    std::vector<double> s;
    for (int i = 0; i < runs; ++i) {
        prepare();
        dropPageCache();
        QElapsedTimer t;
        t.start();
        measure();
        s.push_back(t.nsecsElapsed() / 1e9);
    }
    std::sort(s.begin(), s.end());
    return {s.front(), s[s.size() / 2], s.back()};
}

// Runs the measure and its peer alternately, `runs` times each, so that a change of the machine's
// load during the run falls on both.
std::pair<Figure, Figure> pairedFigures(int runs, const std::function<void()>& prepare,
                                        const std::function<void()>& measure, const std::function<void()>& preparePeer,
                                        const std::function<void()>& peer) {
    std::vector<double> a;
    std::vector<double> b;
    for (int i = 0; i < runs; ++i) {
        const Figure one = figure(1, prepare, measure);
        const Figure other = figure(1, preparePeer, peer);
        a.push_back(one.median);
        b.push_back(other.median);
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return {{a.front(), a[a.size() / 2], a.back()}, {b.front(), b[b.size() / 2], b.back()}};
}

QString text(const Figure& f) {
    return QString::asprintf("%.3f / %.3f / %.3f s", f.min, f.median, f.max);
}

void row(const char* measure, int size, const Figure& f, const QString& peerName, const Figure* peer, const char* goal,
         double goalRatio) {
    QString ratio = QStringLiteral("-");
    QString verdict;
    if (peer && peer->median > 0) {
        const double r = f.median / peer->median;
        ratio = QString::asprintf("%.2f x", r);
        verdict = r <= goalRatio ? QStringLiteral(" (met)") : QStringLiteral(" (NOT met)");
    }
    const QString peerText = peer ? peerName + QStringLiteral(" ") + text(*peer) : peerName;
    std::printf("| %s | %d | %s | %s | %s | %s%s |\n", measure, size, qPrintable(text(f)), qPrintable(peerText),
                qPrintable(ratio), goal, qPrintable(verdict));
    // The same row for the table of every benchmark (bench/run_all.sh).
    const double r = peer && peer->median > 0 ? f.median / peer->median : NAN;
    bench::report({QString::fromLatin1(measure),
                   QString::number(size),
                   {f.min, f.median, f.max},
                   QStringLiteral("s"),
                   peer ? peerName + QStringLiteral(" ") + text(*peer) : peerName,
                   r,
                   QString::fromLatin1(goal),
                   !std::isnan(r) && r <= goalRatio});
    std::fflush(stdout);
}

// ---- The plain I/O floor -------------------------------------------------------------------

qint64 readHead(const QByteArray& path, qint64 limit, std::vector<char>& buffer) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    qint64 total = 0;
    while (total < limit) {
        const ssize_t n = ::read(fd, buffer.data(), size_t(std::min<qint64>(qint64(buffer.size()), limit - total)));
        if (n <= 0)
            break;
        total += n;
    }
    ::close(fd);
    return total;
}

bool hasExtension(const char* name, std::initializer_list<const char*> extensions) {
    const char* dot = std::strrchr(name, '.');
    if (!dot)
        return false;
    for (const char* e : extensions)
        if (::strcasecmp(dot + 1, e) == 0)
            return true;
    return false;
}

// Lists `folder`, reads the first 8,192 bytes of each page and every index file whole, and
// goes into the subfolders whose names begin with "cache".
qint64 floorOfFolder(const QByteArray& folder, bool top, std::vector<char>& buffer) {
    DIR* d = ::opendir(folder.constData());
    if (!d)
        return 0;
    qint64 bytes = 0;
    std::vector<QByteArray> subfolders;
    while (const dirent* e = ::readdir(d)) {
        const char* n = e->d_name;
        if (n[0] == '.')
            continue;
        const QByteArray path = folder + '/' + n;
        if (e->d_type == DT_DIR) {
            if (top && ::strncasecmp(n, "cache", 5) == 0)
                subfolders.push_back(path);
        } else if (hasExtension(n, {"htm", "html", "shtml"})) {
            bytes += readHead(path, 8192, buffer);
        } else if (::strncasecmp(n, "mm", 2) == 0 && hasExtension(n, {"dat"})) {
            bytes += readHead(path, qint64(1) << 40, buffer);
        }
    }
    ::closedir(d);
    for (const QByteArray& s : subfolders)
        bytes += floorOfFolder(s, false, buffer);
    return bytes;
}

// ---- Cold build ----------------------------------------------------------------------------

struct Host : RefreshHost {
    Refresh* refresh = nullptr;
    QString listViewFolders(const QString& folder) override { return folder; }
    bool takeRefreshRequest(const QString&) override { return false; }
};

FolderState benchFolders() {
    return bench::generatedCacheFolders(QStringLiteral("D:\\prog"));
}

// A cold build into `texts`: no list files, an empty path cache.
void coldBuild(const QString& dir, FolderState& folders, CatalogueTexts& texts) {
    settings::SettingsStore store(QStringLiteral("D:\\prog\\Quilb.INI"));
    AssemblyUi ui;
    Host host;
    bool busy = false;
    bool closeRequested = false;
    texts.listStamp = QStringLiteral("970829090000");
    Refresh refresh(folders, texts, store, ui, host, BusyFlags{busy, closeRequested});
    host.refresh = &refresh;
    refresh.loadLists(false);
    refresh.viewFolderChange(folders.viewFolder);
    Q_UNUSED(dir);
}

void freshProgramFolder(const QString& dir) {
    QDir(g_scratch + QStringLiteral("/prog")).removeRecursively();
    QDir().mkpath(g_scratch + QStringLiteral("/prog"));
    platform::resetDriveMap(dir);
    platform::mapDrive(u'D', g_scratch);
    platform::clearPathCache();
    util::setProgramFolder(QStringLiteral("D:\\prog"));
}

void measureColdBuild(const QString& dir, int pages, int runs) {
    const QByteArray view = (dir + QStringLiteral("/drive_c/WINDOWS/Temporary Internet Files")).toUtf8();
    const QByteArray history = (dir + QStringLiteral("/drive_c/WINDOWS/History")).toUtf8();
    std::vector<char> buffer(8192);
    qint64 bytes = 0;
    int rows = 0;
    const auto [cold, floor] = pairedFigures(
        runs, [&] { freshProgramFolder(dir); },
        [&] {
            FolderState folders = benchFolders();
            CatalogueTexts texts;
            coldBuild(dir, folders, texts);
            rows = texts.catalogue.rowCount();
        },
        [] {}, [&] { bytes = floorOfFolder(view, true, buffer) + floorOfFolder(history, false, buffer); });
    row("cold build (scan, assembly, title cache, list files)", pages, cold, QStringLiteral("plain I/O floor"), &floor,
        "<= 2x", 2.0);
    std::printf("  (%d rows; floor read %lld bytes)\n", rows, qlonglong(bytes));
}

// ---- Saving --------------------------------------------------------------------------------

class NoQuestions : public pageops::ImageQuestionView {
public:
    int ask(const pageops::ImageQuestion&) override { return pageops::answer::NoAlone; }
    QString sizeText(const QString&) override { return QString(); }
};

// The console lines of the page operations go to a real console grid, as in the window.
class GridConsoleUi : public pageops::SaveUi {
public:
    explicit GridConsoleUi(grid::GridView& grid) : m_grid(grid) {}
    int addConsoleLine(const QString& text, int colour, bool scroll) override {
        grid::GridRec& g = m_grid.rec();
        grid::GridAddRow(g, text, quint8(colour));
        if (scroll)
            grid::GridGoRowRefresh(g, m_grid.surface(), m_grid.scrollBar(), g.RowCount - 1);
        return g.RowCount - 1;
    }
    void setConsoleLine(int index, const QString& text) override {
        grid::GridSetCell(m_grid.rec(), &m_grid.surface(), 0, index, text);
    }
    void clearConsole() override { grid::GridClear(m_grid.rec(), &m_grid.surface(), m_grid.scrollBar()); }
    void redrawConsole() override { m_grid.refresh(); }

private:
    grid::GridView& m_grid;
};

std::unique_ptr<grid::GridView> consoleGrid(int columns) {
    auto view = std::make_unique<grid::GridView>();
    view->resize(600, 400);
    grid::GridRec& r = view->rec();
    r.ColCount = columns;
    r.MultiSelect = true;
    grid::GridClear(r);
    return view;
}

// The catalogue rows that have a file, as the save takes them.
QList<pageops::SaveRow> pageRows(const CatalogueTexts& texts, int count) {
    QList<pageops::SaveRow> rows;
    const QStringList records = texts.catalogue.rowText.left(texts.catalogue.rowText.indexOf(sep::NUL)).split(sep::C8);
    for (int r = 1; r < records.size() && rows.size() < count; ++r) {
        const QStringList cells = records.at(r).split(sep::C2);
        const int catalogueRow = r - 1;
        if (cells.size() < 3 || cells.at(2).isEmpty() || catalogueRow >= texts.catalogue.fileSerials.size())
            continue;
        const QString relative = texts.scan.scanList.relativePathOfSerial(texts.catalogue.fileSerials.at(catalogueRow));
        if (relative.isEmpty())
            continue;
        rows.append({catalogueRow, cells.at(0), cells.at(1), cells.at(2), relative});
    }
    return rows;
}

int fileCount(const QString& hostFolder) {
    return int(QDir(hostFolder).entryList(QDir::Files | QDir::Hidden).size());
}

void measureSave(const QString& dir, int pages, int runs) {
    freshProgramFolder(dir);
    FolderState folders = benchFolders();
    CatalogueTexts texts;
    coldBuild(dir, folders, texts);
    const QList<pageops::SaveRow> rows = pageRows(texts, 1000);
    // Every run saves into a folder of its own, and the peer copies into one of its own: a folder
    // emptied just before would make the file system step over the inodes it freed, which
    // costs more than the writes themselves and falls unevenly on the two.
    const QString saves = g_scratch + QStringLiteral("/benchsave-%1").arg(QCoreApplication::applicationPid());
    int run = 0;
    QString destHost;
    QString dest;
    QString peerHost;
    auto grid = consoleGrid(1);
    GridConsoleUi ui(*grid);
    NoQuestions view;
    pageops::ReferenceScanner scanner(folders, texts.scan);
    pageops::ImageQuestions questions(scanner.resolver(), folders.viewFolder, view);
    scanner.setUi(&ui);
    scanner.setAsker(&questions);
    pageops::PageSaver saver(folders, texts, scanner, questions, ui);
    int written = 0;
    // The peer copies what the save wrote, then makes every file durable.
    const QString cp = QStandardPaths::findExecutable(QStringLiteral("cp"));
    const auto [save, peer] = pairedFigures(
        runs,
        [&] {
            ++run;
            destHost = saves + QStringLiteral("/save%1").arg(run);
            dest = platform::windowsPath(destHost);
            QDir().mkpath(destHost);
        },
        [&] {
            saver.savePages(rows, dest, dest, false);
            written = saver.pagesWritten();
        },
        [&] { peerHost = saves + QStringLiteral("/cp%1").arg(run); },
        [&] {
            QProcess::execute(cp, {QStringLiteral("-r"), destHost, peerHost});
            QDirIterator it(peerHost, QDir::Files | QDir::Hidden);
            while (it.hasNext()) {
                const int fd = ::open(QFile::encodeName(it.next()).constData(), O_WRONLY | O_CLOEXEC);
                if (fd >= 0) {
                    ::fdatasync(fd);
                    ::close(fd);
                }
            }
        });
    const int files = fileCount(destHost);
    row("save 1,000 pages with images", int(rows.size()), save, QStringLiteral("cp -r + fdatasync per file"), &peer,
        "<= 3x", 3.0);
    std::printf("  (%d pages written, %d files in the destination, %d renamed, %d links, from the %d-page cache)\n",
                written, files, int(saver.renameListText().count(QChar(13))),
                int(scanner.lists().linkList.records().size()), pages);
    QDir(saves).removeRecursively();
}

// ---- Text search ---------------------------------------------------------------------------

void measureSearch(const QString& dir, int pages, int runs) {
    freshProgramFolder(dir);
    FolderState folders = benchFolders();
    CatalogueTexts texts;
    coldBuild(dir, folders, texts);
    const QString word = QStringLiteral("温泉");

    auto list = consoleGrid(3);
    auto console = consoleGrid(1);
    GridConsoleUi ui(*console);
    const QStringList records = texts.catalogue.rowText.left(texts.catalogue.rowText.indexOf(sep::NUL)).split(sep::C8);
    for (int r = 1; r < records.size(); ++r)
        grid::GridAddRow(list->rec(), records.at(r));
    int selected = 0;
    int found = 0;
    browser::TextSearch search(folders, texts, ui);
    const auto selectPages = [&] {
        selected = 0;
        for (int r = 0; r < list->rec().RowCount; ++r) {
            const bool page = !grid::GridCell(list->rec(), 2, r).isEmpty();
            grid::GridSelectRow(list->rec(), list->surface(), r, page);
            selected += page ? 1 : 0;
        }
    };
    const auto runSearch = [&] { found = search.search(list->rec(), list->surface(), word); };
    const QString rg = QStandardPaths::findExecutable(QStringLiteral("rg"));
    int peerFound = 0;
    Figure figureOfSearch;
    Figure peer;
    if (rg.isEmpty()) {
        figureOfSearch = figure(runs, selectPages, runSearch);
    } else {
        const QString viewHost = platform::hostPath(folders.viewFolder);
        std::tie(figureOfSearch, peer) = pairedFigures(
            runs, selectPages, runSearch, [] {},
            [&] {
                QProcess p;
                p.start(rg, {QStringLiteral("-F"), QStringLiteral("-i"), QStringLiteral("-l"), QStringLiteral("-g"),
                             QStringLiteral("*.{htm,html,shtml,HTM,HTML}"), word, viewHost});
                p.waitForFinished(-1);
                peerFound = int(p.readAllStandardOutput().count('\n'));
            });
    }
    row("text search of the selected pages", selected, figureOfSearch,
        rg.isEmpty() ? QStringLiteral("rg not installed") : QStringLiteral("rg -F -i -l"),
        rg.isEmpty() ? nullptr : &peer, "<= 1.5x", 1.5);
    std::printf("  (%d pages found, %d console lines; rg lists %d files, UTF-8 pages only, from the %d-page cache)\n",
                found, console->rec().RowCount, peerFound, pages);
}

QString cacheFolder(const QString& base, int pages) {
    return bench::benchCache(base, pages);
}

} // namespace

int main(int argc, char** argv) {
    const char* usage =
        "usage: io_bench --dir D [--pages N ...] [--runs R] [--cold] [--only cold|save|search] [--scratch S]\n"
        "  the cold build next to the plain I/O floor, the save of 1,000 pages next to cp -r + fdatasync\n"
        "  per file and the text search next to rg, on caches of N pages (default 20000, 200000)\n"
        "  generated into D on their first use; what the runs write goes to S (default D-io/scratch)\n";
    if (bench::helpAsked(argc, argv, usage))
        return 0;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString base;
    int runs = 3;
    QList<int> sizes;
    QString only; // "cold", "save" or "search": that measure alone
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--cold"))
            g_cold = true;
        else if (args.at(i) == QLatin1String("--runs") && i + 1 < args.size())
            runs = std::max(1, args.at(++i).toInt());
        else if (args.at(i) == QLatin1String("--dir") && i + 1 < args.size())
            base = args.at(++i);
        else if (args.at(i) == QLatin1String("--pages") && i + 1 < args.size())
            sizes.append(args.at(++i).toInt());
        else if (args.at(i) == QLatin1String("--only") && i + 1 < args.size())
            only = args.at(++i);
        else if (args.at(i) == QLatin1String("--scratch") && i + 1 < args.size())
            g_scratch = args.at(++i);
    }
    if (base.isEmpty()) {
        std::fprintf(stderr, "--dir is needed: the folder for the generated caches\n%s", usage);
        return 2;
    }
    if (g_scratch.isEmpty())
        g_scratch = base + QStringLiteral("-io/scratch");
    if (sizes.isEmpty())
        sizes = {20000, 200000};
    if (g_cold && ::geteuid() != 0) {
        std::printf("--cold needs root; measuring with a warm page cache\n");
        g_cold = false;
    }
    std::printf("page cache: %s; %d runs each\n", g_cold ? "dropped before every figure" : "warm", runs);
    std::printf("| measure | size | figure (min / median / max) | floor or peer | ratio | goal |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (int pages : sizes) {
        const QString dir = cacheFolder(base, pages);
        if (dir.isEmpty())
            continue;
        const auto wanted = [&](const char* name) { return only.isEmpty() || only == QLatin1String(name); };
        if (wanted("cold"))
            measureColdBuild(dir, pages, runs);
        if (pages == sizes.first() && wanted("save"))
            measureSave(dir, pages, runs);
        if (pages == sizes.first() && wanted("search"))
            measureSearch(dir, pages, runs);
    }
    return 0;
}
