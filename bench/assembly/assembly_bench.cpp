// Assembly benchmark: the catalogue of generated caches, cold (no list files: scan, assembly,
// title cache build, list files written) and on a second start (stored list files loaded), each
// next to the I/O floor measured in the same run (reading the first 8192 bytes of every page
// and every index file whole). Then the level tree alone on addresses that make many group rows.
//
//   assembly_bench --dir D [--pages N ...]
//
// For each N (default 10000, 50000, 200000) a cache is generated under D/N (kept for later
// runs), then a 20,000-page IE5-shaped cache under D/20000-ie5. Figures are wall-clock times of
// one run each.

#include "catalogue/AssemblyUi.h"
#include "catalogue/CatalogueTexts.h"
#include "catalogue/FolderState.h"
#include "catalogue/LevelTree.h"
#include "catalogue/Refresh.h"
#include "catalogue/RefreshHost.h"
#include "catalogue/SortedList.h"
#include "gendata/CacheGenerator.h"
#include "platform/DriveMap.h"
#include "platform/FileSystem.h"
#include "settings/SettingsStore.h"
#include "util/Files.h"
#include "util/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include "../BenchCache.h"

#include <cstdio>

using namespace catalogue;
using bench::seconds;

namespace {

struct Host : RefreshHost {
    Refresh* refresh = nullptr;
    QString listViewFolders(const QString& folder) override { return folder; }
    bool takeRefreshRequest(const QString&) override { return false; }
};

void measure(const QString& base, int pages, gendata::CacheShape shape = gendata::CacheShape::Ie3) {
    const QString dir = bench::benchCache(base, pages, shape);
    if (dir.isEmpty())
        return;
    QElapsedTimer t;
    t.start();
    QDir(dir + QStringLiteral("/drive_c/prog")).removeRecursively();
    QDir().mkpath(dir + QStringLiteral("/drive_c/prog"));
    platform::resetDriveMap(dir);
    platform::clearPathCache();
    util::setProgramFolder(QStringLiteral("C:\\prog"));
    settings::SettingsStore store(QStringLiteral("C:\\prog\\Quilb.INI"));

    FolderState folders = bench::generatedCacheFolders(QStringLiteral("C:\\prog"));
    AssemblyUi ui;
    Host host;
    bool busy = false;
    bool closeRequested = false;

    std::printf("%d pages%s\n", pages, shape == gendata::CacheShape::Ie5 ? ", IE5 cache (Content.IE5, index.dat)" : "");
    const double floor = bench::ioFloor(folders.viewFolder, folders.historyFolder).seconds;
    std::printf("  %-52s %8.3f s\n", "I/O floor (page heads + index files)", floor);

    CatalogueTexts texts;
    texts.listStamp = QStringLiteral("970829090000");
    {
        Refresh refresh(folders, texts, store, ui, host, BusyFlags{busy, closeRequested});
        host.refresh = &refresh;
        t.restart();
        refresh.loadLists(false);
        refresh.viewFolderChange(folders.viewFolder);
        const double cold = seconds(t);
        std::printf("  %-52s %8.3f s  %5.2f x floor  (%d rows, %d addresses)\n",
                    "cold start: scan, assembly, title cache, list files", cold, cold / floor,
                    texts.catalogue.rowCount(), texts.urlList.size());
        refresh.DailySearch();
        const double daily = seconds(t);
        std::printf("  %-52s %8.3f s  %5.2f x floor  (%d addresses)\n", "daily search after it", daily, daily / floor,
                    texts.urlList.size());
    }
    const QString rowsBefore = texts.catalogue.rowText;

    const double floor2 = bench::ioFloor(folders.viewFolder, folders.historyFolder).seconds;
    CatalogueTexts again;
    again.listStamp = QStringLiteral("991231235959");
    {
        Refresh refresh(folders, again, store, ui, host, BusyFlags{busy, closeRequested});
        host.refresh = &refresh;
        t.restart();
        refresh.loadLists(false);
        refresh.viewFolderChange(folders.viewFolder);
        const double warm = seconds(t);
        std::printf("  %-52s %8.3f s  %5.2f x floor (%.3f s this time)  walked: %s, same rows: %s\n",
                    "second start: stored list files", warm, warm / floor2, floor2, folders.rescanned ? "yes" : "no",
                    again.catalogue.rowText == rowsBefore ? "yes" : "no");
    }
}

// The level tree alone: `addresses` addresses of one host spread over `directories`
// directories two levels deep, with no files (every row of a directory block after the
// first gives the common-prefix rule work, and every directory a group row).
void measureTree(int addresses, int directories) {
    FolderState folders;
    CatalogueTexts texts;
    RefreshState state;
    AssemblyUi ui;
    SortedList sorted;
    for (int i = 0; i < addresses; ++i) {
        const int d = i % directories;
        sorted.add(QStringLiteral("www.big.co.jp/d%1/s%2/page%3.htm").arg(d / 50).arg(d % 50).arg(i), i);
    }
    sorted.sorted();
    QElapsedTimer t;
    t.start();
    LevelTree tree(folders, texts, ui, state, sorted);
    tree.BuildRows();
    const double s = seconds(t);
    std::printf("  level tree, %7d addresses, %6d directories: %7.3f s  (%d rows, %d group rows)\n", addresses,
                directories, s, tree.rowCount(), tree.rowCount() - addresses);
}

} // namespace

int main(int argc, char** argv) {
    const char* usage = "usage: assembly_bench --dir D [--pages N ...]\n"
                        "  the cold and warm catalogue of generated caches of N pages (default 10000, 50000,\n"
                        "  200000) and of a 20,000-page IE5 cache, generated into D on their first use\n";
    if (bench::helpAsked(argc, argv, usage))
        return 0;
    QCoreApplication app(argc, argv);
    const bench::BenchArgs args = bench::benchArgs(app.arguments(), {10000, 50000, 200000});
    if (bench::cacheDirOption(app.arguments(), usage).isEmpty())
        return 2;
    for (int pages : args.sizes)
        measure(args.dir, pages);
    measure(args.dir, 20000, gendata::CacheShape::Ie5);
    std::printf("group rows\n");
    measureTree(50000, 5000);
    measureTree(200000, 20000);
    measureTree(200000, 100000);
    return 0;
}
