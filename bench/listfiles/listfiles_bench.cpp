// Writing the list files of a catalogue the size of a generated cache: the folder scan file,
// the catalogue list file, the URL list file and the title cache file, each as the program
// writes it (atomically, the texts encoded straight into the file), next to the floor of
// writing the same bytes from memory into a temporary file with one write, an fdatasync and a
// rename for each file the save writes (a list file and its array file). Beside the time, the
// memory the write adds above what the lists hold: the peak resident size during the write less
// the resident size before it (the arrays files are built whole: 8 to 10 bytes a row).
//
//   listfiles_bench [--pages N] [--dir D] [--runs R] [--keep K]
//
// --keep copies the files the saves wrote into the folder K, to compare them between builds.
//
// The lists come from a cold build of the cache D/N (generated on the first run and kept),
// made into a program folder of its own in a temporary folder, so the cache is only read.

#include "catalogue/AssemblyUi.h"
#include "catalogue/CatalogueTexts.h"
#include "catalogue/FolderState.h"
#include "catalogue/ListFileNames.h"
#include "catalogue/ListFiles.h"
#include "catalogue/Refresh.h"
#include "catalogue/RefreshHost.h"
#include "platform/DriveMap.h"
#include "platform/FileSystem.h"
#include "platform/TextCodec.h"
#include "settings/SettingsStore.h"
#include "util/Files.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "../BenchCache.h"
#include "../BenchReport.h"

#include <fcntl.h>
#include <functional>
#include <malloc.h>
#include <unistd.h>

using namespace catalogue;

namespace {

struct Host : RefreshHost {
    Refresh* refresh = nullptr;
    QString listViewFolders(const QString& folder) override { return folder; }
    bool takeRefreshRequest(const QString&) override { return false; }
};

// Forgets the peak resident size so far, so that VmHWM tells the peak of what follows.
void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5\n");
}

// The floor of one file: its bytes, already in memory, written to a temporary file beside it
// with one write, flushed to disk and renamed over it.
double floorOf(const QByteArray& hostPath, const QByteArray& bytes) {
    const QByteArray temp = hostPath + ".floor";
    QElapsedTimer t;
    t.start();
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    for (qsizetype done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        ok = n > 0;
        done += ok ? n : 0;
    }
    ok = ok && ::fdatasync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    ok = ok && ::rename(temp.constData(), (hostPath + ".floor-done").constData()) == 0;
    const double s = t.nsecsElapsed() / 1e9;
    ::unlink((hostPath + ".floor-done").constData());
    return ok ? s : NAN;
}

} // namespace

int main(int argc, char** argv) {
    const char* usage = "usage: listfiles_bench --dir D [--pages N] [--runs R] [--keep K]\n"
                        "  writing each list file of an N-page catalogue (default 200000; the cache is\n"
                        "  generated into D on its first use) next to one plain write of the same bytes;\n"
                        "  --keep copies the files written into K\n";
    if (bench::helpAsked(argc, argv, usage))
        return 0;
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int pages = bench::intOption(args, QStringLiteral("--pages"), 200000);
    const QString dir = bench::cacheDirOption(args, usage);
    if (dir.isEmpty())
        return 2;
    const int runs = bench::runsOf(args);
    const QString cache = bench::benchCache(dir, pages);
    QTemporaryDir scratch;
    if (cache.isEmpty() || !scratch.isValid())
        return 1;
    QDir().mkpath(scratch.path() + QStringLiteral("/prog"));
    platform::resetDriveMap(cache);
    platform::mapDrive(u'D', scratch.path());
    platform::clearPathCache();
    util::setProgramFolder(QStringLiteral("D:\\prog"));

    FolderState folders = bench::generatedCacheFolders(QStringLiteral("D:\\prog"));
    CatalogueTexts texts;
    texts.listStamp = QStringLiteral("970829090000");
    {
        settings::SettingsStore store(QStringLiteral("D:\\prog\\Quilb.INI"));
        AssemblyUi ui;
        Host host;
        bool busy = false;
        bool closeRequested = false;
        Refresh refresh(folders, texts, store, ui, host, BusyFlags{busy, closeRequested});
        host.refresh = &refresh;
        refresh.loadLists(false);
        refresh.viewFolderChange(folders.viewFolder);
    }
    std::printf("%d pages: %d catalogue rows, %d URL records, %d scanned files\n", pages, texts.catalogue.rowCount(),
                texts.urlList.size(), texts.scan.scanList.size());

    const QString prog = folders.programFolder;
    const QString view = folders.viewFolder;
    struct Kind {
        const char* name;
        QStringList files; // every file the save writes
        std::function<bool()> save;
        std::function<QString()> wholeText; // the list file's whole text, for the earlier way of writing
    };
    const Kind kinds[] = {
        {"write the folder scan file and its dates",
         {folderScanFileName(prog, view), folderScanDatesFileName(prog, view)},
         [&] { return saveFolderScanFile(prog, view, texts.listStamp, texts.scan); },
         [&] { return folderScanFileText(texts.listStamp, texts.scan); }},
        {"write the catalogue list file and its arrays",
         {catalogueListFileName(prog, view), catalogueArraysFileName(prog, view)},
         [&] { return saveCatalogueListFile(prog, view, texts.catalogue, texts.scan.scanList); },
         [&] { return catalogueListFileText(texts.catalogue); }},
        {"write the URL list file",
         {urlListFileName(prog)},
         [&] { return saveUrlListFile(prog, texts.listStamp, folders.historyFolder, texts.urlList); },
         [&] { return urlListFileText(texts.listStamp, folders.historyFolder, texts.urlList); }},
        {"write the title cache file",
         {titleCacheFileName(prog, view)},
         [&] { return saveTitleCacheFile(prog, view, texts.titleCache); },
         [&] { return texts.titleCache.text(); }},
    };
    const QString size = QString::number(pages);
    for (const Kind& k : kinds) {
        std::vector<double> times, floors, extra, wholeTimes, wholeExtra;
        bool ok = true;
        for (int i = 0; i < runs; ++i) {
            malloc_trim(0);
            const double before = bench::memoryMb("VmRSS");
            resetPeak();
            QElapsedTimer t;
            t.start();
            ok = k.save() && ok;
            times.push_back(t.nsecsElapsed() / 1e9);
            extra.push_back(bench::memoryMb("VmHWM") - before);
            double floor = 0;
            for (const QString& file : k.files)
                floor += floorOf(QFile::encodeName(platform::hostPath(file)),
                                 platform::readFile(file).value_or(QByteArray()));
            floors.push_back(floor);

            // The earlier way: the whole text built, encoded into a second buffer, then written.
            malloc_trim(0);
            const double wholeBefore = bench::memoryMb("VmRSS");
            resetPeak();
            t.restart();
            const QString scratchFile = prog + QStringLiteral("\\whole.tmp");
            ok = platform::writeFile(scratchFile, platform::encodeOwnFile(k.wholeText())) && ok;
            wholeTimes.push_back(t.nsecsElapsed() / 1e9);
            wholeExtra.push_back(bench::memoryMb("VmHWM") - wholeBefore);
            platform::deleteFile(scratchFile);
        }
        const bench::Spread time = bench::spreadOf(times);
        const bench::Spread floor = bench::spreadOf(floors);
        qint64 bytes = 0;
        for (const QString& file : k.files)
            bytes += platform::fileLength(file);
        std::printf("%s: %lld bytes%s; the list file alone written the earlier way (whole text, then encoded): "
                    "%.3f s median, %.1f MB added\n",
                    k.name, qlonglong(bytes), ok ? "" : " (a write FAILED)", bench::spreadOf(wholeTimes).median,
                    bench::spreadOf(wholeExtra).median);
        const QString peer =
            QStringLiteral("one write + fdatasync a file, same bytes: %1 s").arg(floor.median, 0, 'g', 3);
        bench::report({QString::fromLatin1(k.name), size, time, QStringLiteral("s"), peer, time.median / floor.median,
                       ok ? QStringLiteral("-") : QStringLiteral("written"), ok});
        const bench::Spread memory = bench::spreadOf(extra);
        bench::report({QString::fromLatin1(k.name) + QStringLiteral(": memory added"), size, memory,
                       QStringLiteral("MB"), QStringLiteral("files %1 MB").arg(bytes / 1048576.0, 0, 'f', 1), NAN,
                       QStringLiteral("<= 4 MB"), memory.max <= 4});
    }
    const QString keep = bench::textOption(args, QStringLiteral("--keep"), QString());
    if (!keep.isEmpty()) {
        QDir().mkpath(keep);
        for (const Kind& k : kinds)
            for (const QString& file : k.files) {
                const QString host = platform::hostPath(file);
                const QString copy = keep + u'/' + QFileInfo(host).fileName();
                QFile::remove(copy);
                QFile::copy(host, copy);
            }
    }
    return 0;
}
