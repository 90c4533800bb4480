// The first start of a browser cache view: a generated cache of --pages pages (default
// 20,000; a picture for every four pages, so a few more entries) of each kind — Firefox
// cache2, Chromium Simple, Chromium blockfile — opened as the view opens it (the reader
// process reads every entry and decodes each page's start, the program checks its output,
// takes the titles and builds the rows' tree), next to the plain floor of floor.c, which reads
// the same bytes with POSIX calls and zlib. One row each:
//
//   BENCH|first start, <kind>|<N> pages|min|median|max|s|C floor: <median> s|ratio|<= 3x|met
//
//   browser_cache_bench --dir D [--pages N] [--runs R] [--kind firefox|simple|blockfile]
//
// The caches are generated under D once and kept. The page cache is warm: both sides read the
// same files one after the other. --kind measures one kind alone (to profile it).

#include "catalogue/BrowserCacheView.h"
#include "gendata/BrowserCacheGenerator.h"
#include "platform/FileSystem.h"

#include "../BenchReport.h"
#include "floor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

const char* const usage =
    "usage: browser_cache_bench --dir D [--pages N] [--runs R] [--kind firefox|simple|blockfile]\n"
    "  the first start of a view of a generated cache of N pages (default 20000) of each kind,\n"
    "  next to a plain floor in C that reads what the view must read; caches kept in D\n";

} // namespace

int main(int argc, char** argv) {
    if (bench::helpAsked(argc, argv, usage))
        return 0;
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int pages = bench::intOption(args, QStringLiteral("--pages"), 20000);
    const int runs = bench::runsOf(args);
    const QString dir = bench::cacheDirOption(args, usage);
    if (dir.isEmpty())
        return 2;
    const QString only = bench::textOption(args, QStringLiteral("--kind"), QString());
    struct Kind {
        const char* option;
        const char* name;
        gendata::BrowserCacheShape shape;
        const char* folder;
        long (*floor)(const char*);
    };
    const Kind kinds[] = {
        {"firefox", "Firefox cache2", gendata::BrowserCacheShape::Firefox, "cache2", floorFirefox},
        {"simple", "Chromium Simple", gendata::BrowserCacheShape::ChromiumSimple, "Cache_Data", floorSimple},
        {"blockfile", "Chromium blockfile", gendata::BrowserCacheShape::ChromiumBlockfile, "Cache", floorBlockfile},
    };
    if (!only.isEmpty() && std::none_of(std::begin(kinds), std::end(kinds),
                                        [&](const Kind& k) { return only == QLatin1String(k.option); })) {
        std::fprintf(stderr, "browser_cache_bench: no kind %s\n%s", qPrintable(only), usage);
        return 2;
    }
    int failures = 0;
    for (const Kind& kind : kinds) {
        if (!only.isEmpty() && only != QLatin1String(kind.option))
            continue;
        const QString base = QStringLiteral("%1/browser-%2-%3").arg(dir, QLatin1String(kind.folder)).arg(pages);
        const QString folder = base + u'/' + QLatin1String(kind.folder);
        if (!QFile::exists(base + QStringLiteral("/.complete"))) {
            QDir(base).removeRecursively();
            const gendata::BrowserCacheReport r = gendata::generateBrowserCache(kind.shape, base, pages, 1);
            if (!r.ok) {
                std::fprintf(stderr, "browser_cache_bench: cannot write %s\n", qPrintable(base));
                return 1;
            }
            QFile(base + QStringLiteral("/.complete")).open(QIODevice::WriteOnly);
        }
        const QByteArray hostFolder = QFile::encodeName(folder);
        std::vector<double> program, floor;
        qsizetype listed = 0;
        long found = 0;
        for (int run = 0; run < runs; ++run) {
            platform::clearPathCache();
            QElapsedTimer timer;
            timer.start();
            QStringList warnings;
            const std::optional<catalogue::BrowserCacheCatalogue> c =
                catalogue::openBrowserCacheView(platform::windowsPath(folder), warnings);
            // The rows as the window takes them: the catalogue the level tree builds.
            const catalogue::Catalogue rows = c ? catalogue::catalogueOfBrowserCache(*c) : catalogue::Catalogue();
            program.push_back(bench::msOf(timer) / 1000.0);
            listed = c ? c->pages.size() : 0;
            for (const QString& w : warnings)
                std::fprintf(stderr, "warning: %s\n", qPrintable(w));
            timer.restart();
            found = kind.floor(hostFolder.constData());
            floor.push_back(bench::msOf(timer) / 1000.0);
        }
        if (listed != found) {
            std::fprintf(stderr, "%s: the view lists %lld pages, the floor found %ld\n", kind.name, qlonglong(listed),
                         found);
            ++failures;
        }
        const bench::Spread p = bench::spreadOf(program);
        const bench::Spread f = bench::spreadOf(floor);
        const double ratio = f.median > 0 ? p.median / f.median : NAN;
        bench::report({QStringLiteral("first start, %1").arg(QLatin1String(kind.name)),
                       QStringLiteral("%1 pages").arg(pages), p, QStringLiteral("s"),
                       QStringLiteral("C floor: %1 s").arg(f.median, 0, 'g', 3), ratio, QStringLiteral("<= 3x"),
                       ratio <= 3.0});
    }
    return failures == 0 ? 0 : 1;
}
