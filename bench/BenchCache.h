#pragma once

// What the catalogue benchmarks share: a generated cache of N pages kept between runs, and
// the I/O floor to compare against — listing every cache subfolder, reading the first 8,192
// bytes of every page and every index file whole, as the scan and assembly must at least do.

#include "catalogue/FolderState.h"
#include "gendata/CacheGenerator.h"
#include "platform/FileSystem.h"
#include "util/Paths.h"

#include "BenchReport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace bench {

inline double seconds(QElapsedTimer& t) {
    const double s = t.nsecsElapsed() / 1e9;
    t.restart();
    return s;
}

// The folders of a catalogue of a generated cache on C:, with the program folder `programFolder`
// and its TEMP folder.
inline catalogue::FolderState generatedCacheFolders(const QString& programFolder) {
    catalogue::FolderState folders;
    folders.programFolder = programFolder;
    folders.viewFolder = QStringLiteral("C:\\WINDOWS\\Temporary Internet Files");
    folders.historyFolder = QStringLiteral("C:\\WINDOWS\\History");
    folders.tempFolder = programFolder + QStringLiteral("\\TEMP");
    return folders;
}

// The host folder holding drive_c with a cache of `pages` pages under `base`, generated on the
// first run (a "done" file marks a complete cache); empty when it could not be generated. The
// IE5-shaped cache (Content.IE5 with its index.dat) lies in a folder of its own ("20000-ie5").
inline QString benchCache(const QString& base, int pages, gendata::CacheShape shape = gendata::CacheShape::Ie3) {
    const QString dir =
        base + u'/' + QString::number(pages) + (shape == gendata::CacheShape::Ie5 ? QStringLiteral("-ie5") : QString());
    if (QFile::exists(dir + QStringLiteral("/done")))
        return dir;
    QElapsedTimer t;
    t.start();
    QDir(dir).removeRecursively();
    gendata::GeneratorOptions options;
    options.outDir = dir + QStringLiteral("/drive_c");
    options.pages = pages;
    options.shape = shape;
    if (!gendata::generateCache(options).ok) {
        std::printf("could not generate under %s\n", qPrintable(dir));
        return QString();
    }
    QFile done(dir + QStringLiteral("/done"));
    done.open(QIODevice::WriteOnly);
    std::printf("generated %d pages in %.1f s\n", pages, seconds(t));
    return dir;
}

struct IoFloor {
    double seconds = 0;
    qint64 bytes = 0;
};

// Reads what the scan and the assembly cannot avoid reading (Windows-form folders).
inline IoFloor ioFloor(const QString& viewFolder, const QString& historyFolder) {
    QElapsedTimer t;
    t.start();
    IoFloor floor;
    // The cache subfolders: "cache*" of the IE3 cache, every subfolder of Content.IE5 (whose
    // index.dat is read whole, as the index files of the cache subfolders are).
    QStringList folders;
    for (const platform::FindEntry& sub : platform::findFiles(viewFolder + QStringLiteral("\\cache*")))
        folders.append(util::JoinPath(viewFolder, sub.name));
    const QString content = viewFolder + QStringLiteral("\\Content.IE5");
    floor.bytes += platform::readFile(content + QStringLiteral("\\index.dat")).value_or(QByteArray()).size();
    for (const platform::FindEntry& sub : platform::findFiles(content + QStringLiteral("\\*.*")))
        if (sub.isFolder())
            folders.append(util::JoinPath(content, sub.name));
    for (const QString& folder : folders) {
        for (const platform::FindEntry& e : platform::findFiles(folder + QStringLiteral("\\*.*"))) {
            const QString ext = util::ExtensionOf(e.name);
            const QString path = util::JoinPath(folder, e.name);
            if (ext == QLatin1String("HTM") || ext == QLatin1String("HTML"))
                floor.bytes += platform::readFileHead(path, 8192).value_or(QByteArray()).size();
            else if (ext == QLatin1String("DAT"))
                floor.bytes += platform::readFile(path).value_or(QByteArray()).size();
        }
    }
    if (!historyFolder.isEmpty())
        for (const platform::FindEntry& e : platform::findFiles(historyFolder + QStringLiteral("\\MM*.DAT")))
            floor.bytes += platform::readFile(util::JoinPath(historyFolder, e.name)).value_or(QByteArray()).size();
    if (!historyFolder.isEmpty())
        floor.bytes += platform::readFile(historyFolder + QStringLiteral("\\History.IE5\\index.dat"))
                           .value_or(QByteArray())
                           .size();
    floor.seconds = seconds(t);
    return floor;
}

// The page counts (--pages N, repeatable) and the cache folder (--dir D) of a benchmark run.
struct BenchArgs {
    QList<int> sizes;
    QString dir;
};

// `dir` is empty when --dir is missing (the caller then ends: caches go only where asked).
inline BenchArgs benchArgs(const QStringList& args, const QList<int>& defaultSizes) {
    BenchArgs parsed{{}, QString()};
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--pages"))
            parsed.sizes.append(args.at(i + 1).toInt());
        else if (args.at(i) == QLatin1String("--dir"))
            parsed.dir = args.at(i + 1);
    }
    if (parsed.sizes.isEmpty())
        parsed.sizes = defaultSizes;
    return parsed;
}

} // namespace bench
