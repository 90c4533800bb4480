// Catalogue benchmark: the folder scan, title reading and the list files of a generated cache,
// next to the I/O floor (reading every page's first 8192 bytes and the index files) measured in
// the same run.
//
//   catalogue_bench --dir D [--pages N ...]
//
// For each N (default 10000 and 100000) a cache is generated under D/N (kept for later runs)
// and measured. Figures are wall-clock times of one run each.

#include "catalogue/CacheIndexReader.h"
#include "catalogue/CatalogueTexts.h"
#include "catalogue/CatalogueUi.h"
#include "catalogue/FolderScanner.h"
#include "catalogue/FolderState.h"
#include "catalogue/ListFiles.h"
#include "catalogue/Separators.h"
#include "catalogue/TitleReader.h"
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

// The time is also spread over the pages: 0.5 s for 10,000 pages prints as 50 us/page.
void line(const char* what, double s, int pages) {
    std::printf("  %-44s %8.3f s  %7.2f us/page\n", what, s, s * 1e6 / pages);
}

// Runs every figure for one cache size. The steps build on each other: the scan fills texts.scan,
// the titles fill the title cache, both supply the rows of the catalogue, and the loads read what
// the saves wrote. A size whose cache is not available is left out.
void measure(const QString& base, int pages) {
    const QString dir = bench::benchCache(base, pages);
    if (dir.isEmpty())
        return;
    QElapsedTimer t;
    t.start();
    platform::resetDriveMap(dir);
    platform::clearPathCache();
    // The program folder has to exist because the list files are saved into it further down.
    QDir().mkpath(dir + QStringLiteral("/drive_c/prog"));
    util::setProgramFolder(QStringLiteral("C:\\prog"));
    settings::SettingsStore store(QStringLiteral("C:\\prog\\Quilb.INI"));

    FolderState folders;
    folders.programFolder = QStringLiteral("C:\\prog");
    folders.viewFolder = QStringLiteral("C:\\WINDOWS\\Temporary Internet Files");
    folders.tempFolder = QStringLiteral("C:\\prog\\TEMP");
    CatalogueTexts texts;
    // A fixed stamp: the folder scan file is saved and loaded with the same one, and the second
    // start below gets it too.
    texts.listStamp = QStringLiteral("970829090000");
    CatalogueUi ui;

    std::printf("%d pages\n", pages);
    // The floor: list every cache folder, read the first 8192 bytes of every page and every
    // index file whole.
    t.restart();
    const bench::IoFloor floor = bench::ioFloor(folders.viewFolder, QString());
    const qint64 bytes = floor.bytes;
    // The floor brings its own time in floor.seconds, so the timer starts again to keep it out of
    // the folder scan's figure.
    t.restart();
    line("I/O floor (heads of pages + index files)", floor.seconds, pages);

    FolderScanner scanner(folders, texts, store, ui);
    scanner.scanViewFolder();
    line("folder scan (walk + cache index)", seconds(t), pages);
    std::printf("  %d pages, %d images, %d index records\n", texts.scan.scanList.size(), texts.scan.imageList.size(),
                texts.scan.cacheIndex.size());

    // The returned titles are not used here; the loop that builds the rows takes them from
    // texts.titleCache.
    for (const ScanRecord& r : texts.scan.scanList.records())
        TitleOf(folders, texts.titleCache, r.path);
    line("titles of every page (TitleOf, uncached)", seconds(t), pages);

    // Lookups repeated per record by the assembly.
    qint64 hits = 0;
    // Goes from an index record's path to the scan record, to its serial and back to a path. Index
    // records with no scanned file give a negative position and are skipped. hits is printed at
    // the end, so the look-ups have a visible result.
    for (const CacheIndexRecord& r : texts.scan.cacheIndex.records()) {
        const int scan = texts.scan.scanList.indexOfPath(r.path);
        if (scan >= 0)
            hits += !texts.scan.scanList.relativePathOfSerial(texts.scan.scanList.serialAt(scan)).isEmpty();
    }
    line("index -> scan record -> path of serial", seconds(t), pages);

    // A catalogue and URL list of the same size.
    Catalogue& c = texts.catalogue;
    for (const ScanRecord& r : texts.scan.scanList.records()) {
        // A page without a cached title gets an empty one, so there is still one row for each scan
        // record.
        const QString title = texts.titleCache.cachedTitle(r.path).value_or(QString());
        // A row is C8, the title, an empty field between the two C2, and the file name.
        c.rowText += sep::C8 + title + sep::C2 + sep::C2 + util::FileNameOf(r.path);
        texts.urlList.append(title, QStringLiteral("www.example.jp/") + r.path, u'1');
    }
    // One NUL closes the text after the last row, not after each.
    c.rowText += sep::NUL;
    const int rows = texts.scan.scanList.size();
    // The arrays have one element more than there are rows: 10,000 rows give 10,001.
    c.levels = QString(rows + 1, QChar(1));
    c.states = QString(rows + 1, sep::StatePage);
    c.fileDates = texts.scan.fileDates.mid(0, rows + 1);
    // mid returns fewer elements when the scan holds fewer dates, so the length is set explicitly.
    c.fileDates.resize(rows + 1);
    c.fileSerials.resize(rows + 1);
    // Row i stands for scan record i, because the rows were added in the order of the scan list.
    for (int i = 0; i < rows; ++i)
        c.fileSerials[i] = texts.scan.scanList.serialAt(i);
    // Building the catalogue and the URL list is preparation and must not count towards the first
    // save.
    t.restart();

    // The saves come before every load and before the second scan, which depend on these files in
    // the program folder.
    saveFolderScanFile(folders.programFolder, folders.viewFolder, texts.listStamp, texts.scan);
    line("save folder scan file + dates", seconds(t), pages);
    saveCatalogueListFile(folders.programFolder, folders.viewFolder, c, texts.scan.scanList);
    line("save catalogue list file + arrays", seconds(t), pages);
    saveUrlListFile(folders.programFolder, texts.listStamp, QStringLiteral("C:\\WINDOWS\\History"), texts.urlList);
    line("save URL list file", seconds(t), pages);
    saveTitleCacheFile(folders.programFolder, folders.viewFolder, texts.titleCache);
    line("save title cache file", seconds(t), pages);

    const std::optional<ScanData> storedScan =
        loadFolderScanFile(folders.programFolder, folders.viewFolder, texts.listStamp);
    // The dates are loaded only when the scan itself was, since *storedScan needs a value.
    const bool scanOk =
        storedScan && loadFolderScanDates(folders.programFolder, folders.viewFolder, *storedScan).has_value();
    line("load folder scan file + dates", seconds(t), pages);
    // A separate catalogue receives the rows, so the row count printed below comes from the file
    // and not from c.
    Catalogue back;
    const bool catalogueOk = loadCatalogueListFile(folders.programFolder, folders.viewFolder, texts.scan.scanList,
                                                   back) == CatalogueLoad::Loaded;
    line("load catalogue list file + arrays", seconds(t), pages);
    CatalogueTexts other;
    const bool urlsOk = loadUrlList(other, folders.programFolder, QString());
    line("load URL list file", seconds(t), pages);
    const bool titlesOk = loadTitleCacheFile(folders.programFolder, folders.viewFolder).has_value();
    line("load title cache file", seconds(t), pages);

    // The second start: the stored folder scan is used.
    FolderState again = folders;
    // Starts with empty texts apart from the stamp, so nothing the first scan left in memory is
    // reused.
    CatalogueTexts againTexts;
    againTexts.listStamp = texts.listStamp;
    FolderScanner(again, againTexts, store, ui).scanViewFolder();
    line("folder scan from the folder scan file", seconds(t), pages);

    // "ok" means that the loader accepted the file. The contents are not compared; the counts are
    // printed for the reader to judge.
    std::printf(
        "  read back: scan %s, catalogue %s (%d rows), URL list %s (%d), titles %s; %lld bytes floor, %lld hits\n",
        scanOk ? "ok" : "FAILED", catalogueOk ? "ok" : "FAILED", back.rowCount(), urlsOk ? "ok" : "FAILED",
        other.urlList.size(), titlesOk ? "ok" : "FAILED", qlonglong(bytes), qlonglong(hits));
}

} // namespace

// Returns 0 after the help or a full run and 2 when no cache folder is given. The sizes are
// measured one after another in the order given.
int main(int argc, char** argv) {
    const char* usage = "usage: catalogue_bench --dir D [--pages N ...]\n"
                        "  the folder scan, title reading and list files of generated caches of N pages\n"
                        "  (default 10000, 100000), generated into D on their first use\n";
    if (bench::helpAsked(argc, argv, usage))
        return 0;
    QCoreApplication app(argc, argv);
    const bench::BenchArgs args = bench::benchArgs(app.arguments(), {10000, 100000});
    if (bench::cacheDirOption(app.arguments(), usage).isEmpty())
        return 2;
    for (int pages : args.sizes)
        measure(args.dir, pages);
    return 0;
}
