// The hot paths of the file services on one folder of many files (100,000 by default, or
// the first argument): listing by pattern, resolving every name in exact and in other
// letter case, and single-entry look-ups. Prints the time of each pass.

#include "platform/DriveMap.h"
#include "platform/FileSystem.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace platform;

namespace {

// Runs the work once, without repeats, because a second pass would meet a warmer cache. 250 ms for
// 100,000 names prints as 2.50 us/name. The result is printed so that passes can be compared and
// the work is not optimised away.
template <typename Work> void measure(const char* label, qsizetype count, Work work) {
    QElapsedTimer timer;
    timer.start();
    const qsizetype result = work();
    const double ms = timer.nsecsElapsed() / 1e6;
    std::printf("%-44s %9.1f ms  %7.2f us/name  (result %lld)\n", label, ms, ms * 1000 / double(count),
                (long long)result);
}

} // namespace

int main(int argc, char** argv) {
    // atoi gives 0 for text that is not a number, so such an argument ends in the usage with
    // status 2.
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::atoi(argv[1]) <= 0)) {
        std::printf("usage: bench_filesystem [COUNT]\n  the file services on one temporary folder of COUNT files "
                    "(default 100000)\n");
        return std::strcmp(argv[1], "--help") == 0 ? 0 : 2;
    }
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    // The folder and its files are removed when dir goes out of scope at the end of main.
    QTemporaryDir dir;
    resetDriveMap(dir.path());
    const QString folder = dir.path() + QStringLiteral("/drive_c/WINDOWS/Temporary Internet Files/Cache1");
    QDir().mkpath(folder);
    QStringList names;
    names.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Six digits with leading zeros: file 42 is Page000042.htm. With the default count every
        // name begins with Page0, so the pattern page0*.HTM below covers all of them.
        const QString name = QStringLiteral("Page%1.htm").arg(i, 6, 10, QChar(u'0'));
        names << name;
        const QByteArray path = QFile::encodeName(folder + u'/' + name);
        ::close(::open(path.constData(), O_CREAT | O_WRONLY, 0644));
    }
    std::printf("%d files in one folder\n", count);
    // Differs from the folder on disk in letter case only; exactBase spells it as stored.
    const QString base = QStringLiteral("C:\\Windows\\temporary internet files\\CACHE1\\");
    const QString exactBase = QStringLiteral("C:\\WINDOWS\\Temporary Internet Files\\Cache1\\");

    // Only the first listing starts cold. The passes after it run with whatever the earlier ones
    // left in the cache, so their order affects the figures.
    clearPathCache();
    measure("findFiles *.* (cold)", count, [&] { return findFiles(base + QStringLiteral("*.*")).size(); });
    measure("findFiles page0*.HTM", count, [&] { return findFiles(base + QStringLiteral("page0*.HTM")).size(); });
    measure("hostPath, folders in other case", count, [&] {
        qsizetype n = 0;
        for (const QString& name : names)
            n += hostPath(base + name).size();
        return n;
    });
    measure("hostPath, whole path as stored", count, [&] {
        qsizetype n = 0;
        for (const QString& name : names)
            n += hostPath(exactBase + name).size();
        return n;
    });
    // Here the file names differ in case as well as the folders, so no part below the drive
    // matches by its exact spelling except Cache1's digits and the like.
    measure("hostPath, names in upper case", count, [&] {
        qsizetype n = 0;
        for (const QString& name : names)
            n += hostPath(base + name.toUpper()).size();
        return n;
    });
    // Repeats the pass above from an empty cache, so the difference between the two figures is
    // what the cache saves.
    clearPathCache();
    measure("hostPath upper case (cold cache)", count, [&] {
        qsizetype n = 0;
        for (const QString& name : names)
            n += hostPath(base + name.toUpper()).size();
        return n;
    });
    // Adds 1 for each name found, so the result equals the file count when all are found.
    measure("findEntry, names in lower case", count, [&] {
        qsizetype n = 0;
        for (const QString& name : names)
            n += findEntry(base + name.toLower()).has_value();
        return n;
    });
    // The leading x makes names that were never created, such as xPage000000.htm, so this times
    // look-ups that fail and the result is 0.
    measure("findEntry, missing names", count, [&] {
        qsizetype n = 0;
        for (const QString& name : names)
            n += findEntry(base + QStringLiteral("x") + name).has_value();
        return n;
    });
    return 0;
}
