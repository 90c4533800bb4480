// quilb-gendata: writes a demo or benchmark browser cache.
//
//   quilb-gendata --out <folder> [--pages N] [--caches K] [--seed S] [--ie5 | --browser KIND]
//
// --ie5 writes the cache of Internet Explorer 4 to 6 (Content.IE5 with its index.dat) instead of
// the IE3 one; --browser firefox|simple|blockfile a cache of today's browsers (Firefox's
// cache2, Chromium's Simple or blockfile cache) in <folder>.
//
// With --out <program folder>/drive_c the cache lands in C:\WINDOWS\Temporary Internet Files,
// where the program looks first.

#include "gendata/BrowserCacheGenerator.h"
#include "gendata/CacheGenerator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>

static const char Usage[] = "usage: quilb-gendata --out <folder> [--pages N] [--caches K] [--seed S] [--ie5 | "
                            "--browser firefox|simple|blockfile]\n";

// Parses the arguments in one pass, checks them, then runs exactly one generator and prints its
// counts. The exit code is 0 after a finished run or a help request, 1 when the generator's report
// comes back with ok false, and 2 for a command line that is refused before anything is written.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    gendata::GeneratorOptions options;
    QString browser;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        // Looks one argument ahead. Branches that use the value also step i past it, so in
        // "--pages 200 --ie5" the 200 is never taken for an option. After the last argument the
        // value is empty. A repeated option overwrites the earlier one.
        const QString value = i + 1 < args.size() ? args.at(i + 1) : QString();
        if (a == QLatin1String("--out")) {
            options.outDir = value;
            ++i;
        } else if (a == QLatin1String("--pages")) {
            // Text that is not a number gives 0, which the check after the loop refuses.
            options.pages = value.toInt();
            ++i;
        } else if (a == QLatin1String("--caches")) {
            // Here 0 is a valid result: it stands for the automatic count, so 50000 pages give
            // max(4, 10) = 10 folders.
            options.caches = value.toInt();
            ++i;
        } else if (a == QLatin1String("--browser")) {
            browser = value;
            ++i;
        } else if (a == QLatin1String("--ie5")) {
            options.shape = gendata::CacheShape::Ie5;
        } else if (a == QLatin1String("--seed")) {
            options.seed = value.toUInt();
            ++i;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            std::fputs(Usage, stdout);
            return 0;
        } else {
            std::fprintf(stderr, "quilb-gendata: unknown option '%s'\n%s", qPrintable(a), Usage);
            return 2;
        }
    }
    // The folder has no default and must be given; the page count falls back to the 60 set in
    // GeneratorOptions.
    if (options.outDir.isEmpty() || options.pages < 1) {
        std::fputs(Usage, stderr);
        return 2;
    }
    QElapsedTimer timer;
    timer.start();
    // A browser name takes precedence over --ie5, and neither the shape nor --caches is passed on
    // in this branch.
    if (!browser.isEmpty()) {
        // Every name other than the first two falls through to blockfile here, so the name check
        // below has to stay ahead of the generator call.
        const gendata::BrowserCacheShape shape =
            browser == QLatin1String("firefox")  ? gendata::BrowserCacheShape::Firefox
            : browser == QLatin1String("simple") ? gendata::BrowserCacheShape::ChromiumSimple
                                                 : gendata::BrowserCacheShape::ChromiumBlockfile;
        if (browser != QLatin1String("firefox") && browser != QLatin1String("simple") &&
            browser != QLatin1String("blockfile")) {
            std::fprintf(stderr, "quilb-gendata: --browser takes firefox, simple or blockfile\n");
            return 2;
        }
        const gendata::BrowserCacheReport r =
            gendata::generateBrowserCache(shape, options.outDir, options.pages, options.seed);
        if (!r.ok) {
            std::fprintf(stderr, "quilb-gendata: could not write under %s\n", qPrintable(options.outDir));
            return 1;
        }
        std::printf("%d pages, %d answers in %.1f s\ncache: %s\n", r.pages, r.answers, timer.elapsed() / 1000.0,
                    qPrintable(r.folder));
        return 0;
    }
    const gendata::GeneratorReport r = gendata::generateCache(options);
    if (!r.ok) {
        std::fprintf(stderr, "quilb-gendata: could not write under %s\n", qPrintable(options.outDir));
        return 1;
    }
    // elapsed() counts milliseconds, so 1500 prints as 1.5 s. The cast makes the byte count match
    // %lld.
    std::printf("%d pages, %d images, %d index records, %d history records, %d shortcuts, %lld bytes in %.1f s\n"
                "cache: %s\n",
                r.pages, r.images, r.indexRecords, r.historyRecords, r.shortcuts, qlonglong(r.bytes),
                timer.elapsed() / 1000.0, qPrintable(r.cacheFolder));
    return 0;
}
