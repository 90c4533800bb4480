#pragma once

// What every benchmark program shares to tell its figures the same way: each figure is run
// several times (--runs N, default 3) and given as min / median / max, and each goal the
// program checks becomes one line of the summary table that bench/run_all.sh prints:
//
//   BENCH|measure|size|min|median|max|unit|floor or peer|ratio|goal|met
//
// A benchmark adds a row of that table with one call of report(). The lines stand among the
// program's own output; the runner picks them out.

#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace bench {

// Min, median and max of a figure over its runs.
struct Spread {
    double min = 0;
    double median = 0;
    double max = 0;
};

inline Spread spreadOf(std::vector<double> values) {
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {values.front(), median, values.back()};
}

// Runs `once` `runs` times; it returns the figure of one run.
template <class F> Spread repeat(int runs, F&& once) {
    std::vector<double> values;
    for (int i = 0; i < std::max(1, runs); ++i)
        values.push_back(once());
    return spreadOf(values);
}

// Milliseconds since the timer started.
inline double msOf(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

// The value of "--name N" among the arguments, else `fallback`.
inline int intOption(const QStringList& args, const QString& name, int fallback) {
    const qsizetype i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1).toInt() : fallback;
}

inline QString textOption(const QStringList& args, const QString& name, const QString& fallback) {
    const qsizetype i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : fallback;
}

// Whether "--help" is among the arguments; then prints `usage` (the program ends without running).
inline bool helpAsked(int argc, char** argv, const char* usage) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("%s", usage);
            return true;
        }
    }
    return false;
}

// The folder of the generated caches (--dir D), which a benchmark must be given: it writes
// them nowhere else. Empty, with `usage` printed to stderr, when it is missing.
inline QString cacheDirOption(const QStringList& args, const char* usage) {
    const QString dir = textOption(args, QStringLiteral("--dir"), QString());
    if (dir.isEmpty())
        std::fprintf(stderr, "--dir is needed: the folder for the generated caches\n%s", usage);
    return dir;
}

// The number of runs of each figure: --runs N, default 3.
inline int runsOf(const QStringList& args) {
    return std::max(1, intOption(args, QStringLiteral("--runs"), 3));
}

// A figure of /proc/self/status in megabytes ("VmRSS" now, "VmHWM" the peak so far).
inline double memoryMb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// One row of the summary table. `peer` names what the figure is compared with ("2,000 rows:
// 0.021 ms", "cp -r: 0.14 s"), empty when the goal is absolute; `ratio` is NaN then.
struct Row {
    QString measure;
    QString size;
    Spread figure;
    QString unit;
    QString peer;
    double ratio = NAN;
    QString goal; // "-": a figure shown for what it is, with no goal of its own
    bool met = false;
};

inline void report(const Row& row) {
    const QString ratio = std::isnan(row.ratio) ? QStringLiteral("-") : QString::number(row.ratio, 'f', 2) + u'x';
    const auto figure = [](double v) { return QString::number(v, 'g', 4); };
    const QStringList fields = {row.measure,
                                row.size,
                                figure(row.figure.min),
                                figure(row.figure.median),
                                figure(row.figure.max),
                                row.unit,
                                row.peer.isEmpty() ? QStringLiteral("-") : row.peer,
                                ratio,
                                row.goal,
                                row.goal == u"-" ? QStringLiteral("-")
                                : row.met        ? QStringLiteral("yes")
                                                 : QStringLiteral("NO")};
    std::printf("BENCH|%s\n", fields.join(u'|').toUtf8().constData());
    std::fflush(stdout);
}

} // namespace bench
