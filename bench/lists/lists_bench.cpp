// Lists benchmark: bulk appends and the lookups a cold build makes, on the in-memory lists
// alone (URL list, scan list with its ties, cache index list, title cache), for N records of the
// shape a generated browser cache gives. No files are read, so the figures show the lists' own
// cost without the disk.
//
//   lists_bench [--records N] [--runs R]

#include "catalogue/CacheIndexList.h"
#include "catalogue/ScanList.h"
#include "catalogue/TitleCache.h"
#include "catalogue/UrlList.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include "../BenchReport.h"

#include <cstdio>

using namespace catalogue;

namespace {

struct Source {
    QStringList addresses; // without "http://", lower case
    QStringList paths;     // cache subfolder + "\" + file name
    QStringList titles;
};

Source sourceOf(int records) {
    Source s;
    for (int i = 0; i < records; ++i) {
        s.addresses.append(QStringLiteral("www.site%1.example.jp/dir%2/page%3.html").arg(i % 997).arg(i % 31).arg(i));
        s.paths.append(QStringLiteral("cache%1\\P%2.HTM").arg(i % 4).arg(i, 7, 16, QLatin1Char('0')));
        s.titles.append(i % 3 ? QStringLiteral("ページ %1 の題名").arg(i) : QStringLiteral("Page %1 title").arg(i));
    }
    return s;
}

double once(const Source& s, int kind) {
    const int n = int(s.addresses.size());
    QElapsedTimer timer;
    timer.start();
    qint64 found = 0;
    switch (kind) {
    case 0: {
        CacheIndexList list;
        for (int i = 0; i < n; ++i)
            list.append(s.addresses[i], s.paths[i].toLower());
        for (int i = 0; i < n; ++i)
            found += list.indexOfAddress(s.addresses[i]);
        break;
    }
    case 1: {
        ScanList list;
        for (int i = 0; i < n; ++i)
            list.append(u'\\' + s.paths[i], i);
        for (int i = 0; i < n; ++i)
            list.setUrlNumber(i, i + 1);
        for (int i = 0; i < n; ++i)
            found += list.relativePathOfSerial(i).size();
        break;
    }
    case 2: {
        UrlList list;
        for (int i = 0; i < n; ++i)
            list.append(s.titles[i], s.addresses[i], u'1');
        for (int i = 0; i < n; ++i)
            found += list.indexOfAddress(s.addresses[i]);
        break;
    }
    case 3: {
        TitleCache cache;
        for (int i = 0; i < n; ++i)
            if (!cache.cachedTitle(s.paths[i]))
                cache.append(s.paths[i], s.titles[i]);
        break;
    }
    }
    const double ms = bench::msOf(timer);
    if (found < 0)
        std::printf("(unexpected lookup result)\n");
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    if (bench::helpAsked(argc, argv,
                         "usage: lists_bench [--records N] [--runs R]\n"
                         "  bulk appends and lookups on the in-memory lists, N records (default 200000)\n"))
        return 0;
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int records = bench::intOption(args, QStringLiteral("--records"), 200000);
    const int runs = bench::runsOf(args);
    const Source source = sourceOf(records);
    const char* names[] = {"cache index list: append, find each address",
                           "scan list: append, tie each record, relative path of each serial",
                           "URL list: append, find each address", "title cache: look up, append"};
    for (int kind = 0; kind < 4; ++kind) {
        const bench::Spread s = bench::repeat(runs, [&] { return once(source, kind); });
        std::printf("%-70s %d: %.1f / %.1f / %.1f ms\n", names[kind], records, s.min, s.median, s.max);
        bench::report({QString::fromUtf8(names[kind]), QString::number(records), s, QStringLiteral("ms"), QString(),
                       NAN, QStringLiteral("-"), false});
    }
    return 0;
}
