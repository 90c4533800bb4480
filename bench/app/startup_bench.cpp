// The first start of the real main window (offscreen) on a generated cache, and the list
// commands on every row of the catalogue it shows:
//   - from the list drawn to idle: the title cache build and the daily search with the
//     window's own row updates, until the start-up routine returns and the events it left
//     are handled;
//   - the memory held with the rows loaded, and its peak during the start, next to the size of
//     every catalogue text held as UTF-16;
//   - marking all rows, clearing the marks (the normal mark), sorting by title and by address,
//     and erasing all rows from the list, each through the window's menu command.
//
//   startup_bench --dir D [--pages N] [--runs R]
//   startup_bench --child D/N --breakdown    (one first start, then what each structure holds)
//   startup_bench --child D/N --keep         (one first start; its program folder, with the
//                                             list files it wrote, is kept and named)
//   startup_bench --child D/N --texts        (one first start, then the size of the catalogue
//                                             texts as UTF-16 alone, for window_bench)
//
// Each run is a child process of its own with a fresh program folder (its settings map C: to
// the cache D/N/drive_c, generated on the first run and kept), so every run is a first start
// and the memory figures belong to that run alone.

#include "app/ListForm.h"
#include "app/StartUp.h"
#include "catalogue/CatalogueRows.h"
#include "grid/GridInput.h"
#include "grid/PageListView.h"
#include "grid/RowStore.h"
#include "platform/Desktop.h"
#include "platform/FileSystem.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include "../BenchCache.h"
#include "../BenchReport.h"

#include <malloc.h>
#include <map>

namespace {

// The figures of one run, printed by the child as "FIGURE name value" lines.
using Figures = std::map<QString, double>;

double textsMb(catalogue::CatalogueTexts& t) {
    const qsizetype rowsEnd = t.catalogue.rowText.indexOf(QChar(0));
    const qint64 chars = t.urlList.text().size() + t.scan.scanList.text().size() + t.scan.imageList.text().size() +
                         t.scan.cacheIndex.textLength() + (rowsEnd < 0 ? t.catalogue.rowText.size() : rowsEnd) +
                         t.catalogue.levels.size() + t.catalogue.states.size() + t.titleCache.text().size();
    return double(chars) * 2 / (1024.0 * 1024.0);
}

void selectAll(app::ListForm& form) {
    grid::GridRec& g = form.GRIDDISP->rec();
    for (int r = 0; r < g.RowCount; ++r)
        if (!g.isSelected(r))
            grid::GridSelectRow(g, form.GRIDDISP->surface(), r, true);
}

// Seconds the menu command takes, its events handled.
double timeCommand(app::ListForm& form, const char* name) {
    QElapsedTimer t;
    t.start();
    form.action(QString::fromLatin1(name))->trigger();
    QCoreApplication::processEvents();
    return t.nsecsElapsed() / 1e9;
}

// What each structure holds: the memory given back when it is emptied, in the order below.
void printBreakdown(app::ListForm& form) {
    catalogue::CatalogueTexts& t = form.texts();
    // Each line also gives the structure's stored text as UTF-16, the size it is measured against.
    const auto release = [](const char* name, qint64 textChars, auto&& empty) {
        malloc_trim(0);
        const double before = bench::memoryMb("VmRSS");
        empty();
        malloc_trim(0);
        std::printf("  %-40s %8.1f MB", name, before - bench::memoryMb("VmRSS"));
        if (textChars > 0)
            std::printf("   (text as UTF-16 %.1f MB)", double(textChars) * 2 / (1024.0 * 1024.0));
        std::printf("\n");
    };
    std::printf("memory given back when emptied (rows loaded: %.1f MB):\n", bench::memoryMb("VmRSS"));
    // The texts are made once here, and gone before anything is measured.
    const qint64 urlChars = t.urlList.text().size();
    const qint64 titleChars = t.titleCache.text().size();
    const qint64 scanChars = t.scan.scanList.textLength();
    const qint64 imageChars = t.scan.imageList.textLength();
    const qsizetype rowsEnd = t.catalogue.rowText.indexOf(QChar(0));
    const qint64 catalogueChars =
        (rowsEnd < 0 ? t.catalogue.rowText.size() : rowsEnd) + t.catalogue.levels.size() + t.catalogue.states.size();
    release("URL list", urlChars, [&] { t.urlList = {}; });
    release("title cache", titleChars, [&] { t.titleCache = {}; });
    release("scan list", scanChars, [&] { t.scan.scanList = {}; });
    release("image list", imageChars, [&] { t.scan.imageList = {}; });
    release("cache index list", t.scan.cacheIndex.textLength(), [&] { t.scan.cacheIndex = {}; });
    release("catalogue", catalogueChars, [&] { t.catalogue = {}; });
    release("page list row store", 0, [&] { grid::GridClear(form.GRIDDISP->rec()); });
    release("platform path cache", 0, [] { platform::clearPathCache(); });
    std::printf("  %-40s %8.1f MB\n", "left", bench::memoryMb("VmRSS"));
    // What is left, by the allocator's count: blocks still allocated, and free room the heap
    // keeps because allocated blocks share its pages (fragmentation).
    const struct mallinfo2 heap = mallinfo2();
    std::printf("  %-40s %8.1f MB\n", "  of it: heap blocks in use", (heap.uordblks + heap.hblkhd) / 1048576.0);
    std::printf("  %-40s %8.1f MB\n", "  of it at most: free room in the heap", heap.fordblks / 1048576.0);
    // Pages read from files (libraries, fonts, the ICU data) beside the process's own memory.
    std::printf("  %-40s %8.1f MB\n", "  of it: pages of mapped files", bench::memoryMb("RssFile"));
    std::printf("  %-40s %8.1f MB\n", "  of it: the process's own pages", bench::memoryMb("RssAnon"));
}

int runOnce(const QString& cacheHost, bool breakdown, bool keep, bool textsOnly) {
    QTemporaryDir home;
    home.setAutoRemove(!keep);
    if (keep)
        std::fprintf(stderr, "program folder: %s\n", qPrintable(home.path()));
    {
        QFile ini(home.path() + QStringLiteral("/Quilb.INI"));
        if (!ini.open(QIODevice::WriteOnly))
            return 1;
        ini.write("[Drives]\nC=" + QFile::encodeName(cacheHost + QStringLiteral("/drive_c")) + "\n");
    }
    qputenv("WINDIR", "C:\\WINDOWS");
    qputenv("QUILB_SHELL_LOG", QFile::encodeName(home.path() + QStringLiteral("/shell.log")));
    platform::setMessageBoxTestMode(true);

    app::ListForm form(app::startUp(home.path()));
    const grid::GridRec& g = form.GRIDDISP->rec();
    QElapsedTimer start;
    qint64 drawnNs = -1;
    int drawnRows = 0;
    // The list counts as drawn at the first event the window handles with its final rows in
    // the list: the rows shown early during the assembly do not count, the daily search and
    // the title cache build change no row count.
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (g.RowCount != drawnRows) {
            drawnRows = g.RowCount;
            drawnNs = start.nsecsElapsed();
        }
    });
    watch.start();
    start.start();
    form.load();
    QCoreApplication::processEvents();
    const qint64 idleNs = start.nsecsElapsed();
    watch.stop();
    Figures f;
    f["rows"] = g.RowCount;
    f["drawn"] = drawnNs / 1e9;
    f["drawnToIdle"] = drawnNs < 0 || drawnRows != g.RowCount ? NAN : (idleNs - drawnNs) / 1e9;
    f["peakMb"] = bench::memoryMb("VmHWM");
    f["heldMb"] = bench::memoryMb("VmRSS");
    f["textsMb"] = textsMb(form.texts());
    // The list must show what the catalogue holds after the daily search's row updates.
    {
        const catalogue::Catalogue& c = form.texts().catalogue;
        const QList<catalogue::RowCells> cells = catalogue::splitRows(c.rowText);
        int differing = 0;
        for (int r = 0; r < g.RowCount; ++r) {
            const int e = r < c.order.size() ? c.order.at(r) : r;
            const bool same = e >= 0 && e < cells.size() && grid::GridCell(g, 0, r) == cells.at(e).title.trimmed() &&
                              grid::GridCell(g, 1, r) == cells.at(e).address;
            differing += same ? 0 : 1;
        }
        f["rowsDiffering"] = differing;
    }
    if (textsOnly) {
        std::printf("FIGURE textsMb %.6f\n", f["textsMb"]);
        std::fflush(stdout);
        home.remove();
        std::_Exit(0);
    }
    if (breakdown) {
        printBreakdown(form);
        std::fflush(stdout);
        if (!keep)
            home.remove();
        std::_Exit(0);
    }

    // One left click on the first row on screen that names a file, as the user makes it: the
    // image console lists the page's images, which takes the first image lookup of the run.
    {
        malloc_trim(0);
        const double held = bench::memoryMb("VmRSS");
        grid::PageListView* list = form.GRIDDISP;
        int row = g.TopRow;
        while (row < g.TopRow + g.PageRows - 1 && grid::GridCell(g, 2, row).isEmpty())
            ++row;
        const QPoint at(list->width() / 4, g.TextTop + (row - g.TopRow) * g.RowHeight + g.RowHeight / 2);
        QMouseEvent press(QEvent::MouseButtonPress, at, list->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
        QMouseEvent release(QEvent::MouseButtonRelease, at, list->mapToGlobal(at), Qt::LeftButton, {}, {});
        QElapsedTimer clicked;
        clicked.start();
        QApplication::sendEvent(list, &press);
        QApplication::sendEvent(list, &release);
        QCoreApplication::processEvents();
        f["clickS"] = clicked.nsecsElapsed() / 1e9;
        malloc_trim(0);
        f["clickRow"] = g.CurRow;
        f["clickMb"] = bench::memoryMb("VmRSS") - held;
    }
    selectAll(form);
    const auto rowsMarked = [&](int code) { return double(g.Marks.left(g.RowCount).count(QChar(code))); };
    f["mark"] = timeCommand(form, "MENUMARK0");
    f["flagged"] = rowsMarked(13);
    f["clear"] = timeCommand(form, "MENUMARK6");
    f["normal"] = rowsMarked(10);
    f["sortTitle"] = timeCommand(form, "MENUDSRT1");
    f["sortAddress"] = timeCommand(form, "MENUDSRT0");
    selectAll(form);
    const int before = g.RowCount;
    platform::setNextAnswers({platform::Answer::Yes});
    f["erase"] = timeCommand(form, "MENUEERS");
    f["erased"] = before - g.RowCount;
    for (const auto& [name, value] : f)
        std::printf("FIGURE %s %.6f\n", qPrintable(name), value);
    // Nothing of this run is kept: the window ends without writing its lists, and the program
    // folder goes unless asked for (the exit runs no destructors).
    std::fflush(stdout);
    if (!keep)
        home.remove();
    std::_Exit(0);
}

} // namespace

int main(int argc, char** argv) {
    const char* usage = "usage: startup_bench --dir D [--pages N] [--runs R]\n"
                        "       startup_bench --child D/N (--breakdown | --keep | --texts)\n"
                        "  the main window's first start offscreen on an N-page cache (default 200000,\n"
                        "  generated into D on its first use), its memory, and the list commands\n";
    if (bench::helpAsked(argc, argv, usage))
        return 0;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.contains(QStringLiteral("--child")))
        return runOnce(bench::textOption(args, QStringLiteral("--child"), QString()),
                       args.contains(QStringLiteral("--breakdown")), args.contains(QStringLiteral("--keep")),
                       args.contains(QStringLiteral("--texts")));

    const int pages = bench::intOption(args, QStringLiteral("--pages"), 200000);
    const QString dir = bench::cacheDirOption(args, usage);
    if (dir.isEmpty())
        return 2;
    const int runs = bench::runsOf(args);
    const QString cache = bench::benchCache(dir, pages);
    if (cache.isEmpty())
        return 1;

    std::map<QString, std::vector<double>> all;
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(application.applicationFilePath(), {QStringLiteral("--child"), cache});
        child.waitForFinished(-1);
        for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() == 3 && parts[0] == "FIGURE")
                all[QString::fromLatin1(parts[1])].push_back(parts[2].toDouble());
        }
        std::printf("run %d: exit %d\n", i + 1, child.exitCode());
    }
    if (all["rows"].empty()) {
        std::printf("no run finished\n");
        return 1;
    }
    const auto spread = [&](const char* name) { return bench::spreadOf(all[QString::fromLatin1(name)]); };
    const QString size = QString::number(pages);
    std::printf("%d pages: %.0f rows in the list, drawn after %.2f s (median)\n", pages, spread("rows").median,
                spread("drawn").median);

    const bench::Spread idle = spread("drawnToIdle");
    bench::report({QStringLiteral("first start: list drawn to idle"), size, idle, QStringLiteral("s"), QString(), NAN,
                   QStringLiteral("< 1 s"), idle.max < 1});
    const double texts = spread("textsMb").median;
    const double budget = 1.5 * texts + 40;
    const QString peer = QStringLiteral("texts %1 MB: 1.5x + 40 = %2 MB").arg(texts, 0, 'f', 1).arg(budget, 0, 'f', 1);
    for (const auto& [name, key] : {std::pair("memory with the rows loaded", "heldMb"),
                                    std::pair("memory peak during the first start", "peakMb")}) {
        const bench::Spread mb = spread(key);
        bench::report({QString::fromLatin1(name), size, mb, QStringLiteral("MB"), peer, mb.median / budget,
                       QStringLiteral("<= 1.0x"), mb.max <= budget});
    }
    const bench::Spread click = spread("clickMb");
    std::printf("one click on a page row (row %.0f): %.1f MB added (median; %.1f to %.1f), %.3f s (median)\n",
                spread("clickRow").median, click.median, click.min, click.max, spread("clickS").median);
    for (const auto& [name, key] :
         {std::pair("mark all rows (flag)", "mark"), std::pair("clear the marks of all rows", "clear"),
          std::pair("sort all rows by title", "sortTitle"), std::pair("sort all rows by address", "sortAddress"),
          std::pair("erase all rows from the list", "erase")}) {
        const bench::Spread s = spread(key);
        bench::report({QString::fromLatin1(name), size, s, QStringLiteral("s"), QString(), NAN, QStringLiteral("< 1 s"),
                       s.max < 1});
    }
    std::printf("list rows that differ from their catalogue row after the first start: %.0f\n",
                spread("rowsDiffering").max);
    std::printf("rows flagged: %.0f, then normal: %.0f, erased: %.0f of %.0f\n", spread("flagged").median,
                spread("normal").median, spread("erased").median, spread("rows").median);
    return 0;
}
