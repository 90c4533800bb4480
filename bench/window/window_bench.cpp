// The real window under a private Xvfb, driven by keys and clicks sent with xdotool, next to
// floors measured in the same run right after each of its runs:
//
//  - first start of N pages: from the start of the process to idle (its CPU time, summed over
//    its threads, still for 1 s) next to the plain I/O floor (PlainFloor.h); from the list
//    drawn with its final rows (the page list's paint, QUILB_BENCH_LOG) to idle; memory after
//    it and its peak (VmHWM) next to 1.5x the catalogue texts as UTF-16 + 40 MB;
//  - then in the same window, each from its key to idle, with the memory after it: select all
//    (a click on the first row, Shift+End), the sorts by title, address and date, a find of
//    the title, a display of 100 selected pages, the save of 1,000 rows' pages next to `cp -r`
//    of what the save wrote plus an fdatasync per file, the text search of every selected page
//    next to `rg -F -i -l` on the view folder, and the erase of all rows from the list;
//  - the first start of an IE5 cache next to a floor that also decodes the index records with
//    libmsiecf, and of an IE3 cache of the same size for the ratio of the two.
//
//   window_bench --dir D [--pages N ...] [--start N ...] [--save N ...] [--ie5 N ...] [--site F ...]
//                [--runs R]
//
// --site F: a folder of saved pages F viewed in the window, every row selected and saved (File >
// save), next to `cp -r` of what the save wrote plus an fdatasync per file.
// --pages N: the whole sequence at N pages; --start N: the first start alone of the IE3 cache;
// --save N: the first start and the save alone (after the sort by date, untimed, so that the same
// 1,000 rows are saved as in the whole sequence);
// --ie5 N: the first starts of the IE5 cache and the IE3 cache of N pages. The caches are
// generated into D (D/N, D/N-ie5) by quilb-gendata beside this program on their first use and
// kept; each run's program folder lies in D/window-runs-<pid>, and all of them go when the bench
// ends (runsFolderOf says why not earlier). quilb,
// quilb-gendata and startup_bench (which gives the size of the catalogue texts) must lie beside
// this program; Xvfb, xdotool, cp and rg must be installed. WINDOW_BENCH_DISPLAY=:N runs the
// windows on that X server instead of a private one (to watch them).

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include "../BenchReport.h"
#include "PlainFloor.h"

#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <optional>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QString g_bin;     // the folder of this program and of quilb
QString g_display; // ":N" of the private Xvfb

void usage(FILE* to) {
    std::fprintf(
        to, "usage: window_bench --dir D [--pages N ...] [--start N ...] [--save N ...] [--ie5 N ...] [--site F ...]\n"
            "                    [--runs R]\n"
            "  --dir D    generated caches (D/N, D/N-ie5) and the runs' program folders\n"
            "  --pages N  first start and the commands in the window at N pages\n"
            "  --start N  first start alone at N pages\n"
            "  --save N   first start and the save of 1,000 rows' pages alone at N pages\n"
            "  --ie5 N    first start of the IE5 cache and of the IE3 cache of N pages\n"
            "  --site F   save every page of the folder of saved pages F in the window\n"
            "  --runs R   runs of each figure, each with its floor right after it (default 3)\n");
}

// ---- The process watched from outside --------------------------------------------------------

// The CPU time of every thread of `pid` in nanoseconds (schedstat), -1 when it has ended.
qint64 cpuNs(qint64 pid) {
    const QByteArray tasks = "/proc/" + QByteArray::number(pid) + "/task";
    DIR* d = ::opendir(tasks.constData());
    if (!d)
        return -1;
    qint64 total = 0;
    char buffer[128];
    while (const dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.')
            continue;
        const QByteArray file = tasks + '/' + e->d_name + "/schedstat";
        const int fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        const ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
        ::close(fd);
        if (n > 0) {
            buffer[n] = 0;
            total += std::strtoll(buffer, nullptr, 10);
        }
    }
    ::closedir(d);
    return total;
}

// A figure of /proc/<pid>/status in megabytes.
double statusMb(qint64 pid, const char* field) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return NAN;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return NAN;
}

// Waits until the CPU time of `pid` has not moved for 1 s; returns the moment (floors::now())
// it last moved, or NaN when the process ended or `limit` seconds passed.
double idleSince(qint64 pid, double limit = 600) {
    const double start = floors::now();
    qint64 last = cpuNs(pid);
    double moved = start;
    while (true) {
        QThread::usleep(2000);
        const qint64 cpu = cpuNs(pid);
        const double t = floors::now();
        if (cpu < 0 || t - start > limit)
            return NAN;
        if (cpu != last) {
            last = cpu;
            moved = t;
        } else if (t - moved >= 1.0) {
            return moved;
        }
    }
}

bool xdotool(const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), g_display);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("xdotool"), args);
    return p.waitForFinished(30000) && p.exitCode() == 0;
}

QString xdotoolOutput(const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), g_display);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("xdotool"), args);
    p.waitForFinished(30000);
    return QString::fromLatin1(p.readAllStandardOutput()).trimmed();
}

// The visible windows of `pid`.
QStringList windowsOf(qint64 pid) {
    return xdotoolOutput({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                          QString::number(pid)})
        .split(u'\n', Qt::SkipEmptyParts);
}

// Waits (up to 10 s) until `pid` shows more than `count` windows: a dialog has opened.
bool waitForDialog(qint64 pid, int count) {
    for (int i = 0; i < 1000; ++i) {
        if (windowsOf(pid).size() > count)
            return true;
        QThread::usleep(10000);
    }
    return false;
}

// ---- One window ------------------------------------------------------------------------------

struct Cache {
    QString host; // D/N or D/N-ie5, holding drive_c
    int pages = 0;
    bool ie5 = false;
    QString site; // a folder of saved pages to view instead (--site)
    QString view() const {
        return site.isEmpty() ? host + QStringLiteral("/drive_c/WINDOWS/Temporary Internet Files") : site;
    }
    QString history() const { return host + QStringLiteral("/drive_c/WINDOWS/History"); }
};

std::optional<Cache> cacheOf(const QString& dir, int pages, bool ie5) {
    Cache c{dir + u'/' + QString::number(pages) + (ie5 ? QStringLiteral("-ie5") : QString()), pages, ie5, QString()};
    if (QFile::exists(c.host + QStringLiteral("/done")))
        return c;
    QDir(c.host).removeRecursively();
    QDir().mkpath(c.host);
    std::printf("generating %d pages%s into %s\n", pages, ie5 ? " (IE5)" : "", qPrintable(c.host));
    std::fflush(stdout);
    QStringList args = {QStringLiteral("--out"), c.host + QStringLiteral("/drive_c"), QStringLiteral("--pages"),
                        QString::number(pages)};
    if (ie5)
        args.append(QStringLiteral("--ie5"));
    if (QProcess::execute(g_bin + QStringLiteral("/quilb-gendata"), args) != 0)
        return std::nullopt;
    QFile done(c.host + QStringLiteral("/done"));
    done.open(QIODevice::WriteOnly);
    return c;
}

// The catalogue texts as UTF-16 in MB after a first start of `cache` (an offscreen start of
// startup_bench; the texts are the same in every start of the same cache).
double textsMbOf(const Cache& cache) {
    QProcess p;
    p.start(g_bin + QStringLiteral("/startup_bench"),
            {QStringLiteral("--child"), cache.host, QStringLiteral("--texts")});
    p.waitForFinished(-1);
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 3 && parts[0] == "FIGURE" && parts[1] == "textsMb")
            return parts[2].toDouble();
    }
    return NAN;
}

// The runs' program folders are removed when the bench ends, not after each run: on ext4 without
// a journal (the machines this runs on) a new inode skips every inode freed in its block group in
// the last minutes (up to six), each skip a buffer lookup, so the first program to make files
// after the removal of a run's ~4,000 files paid for it: the save of the next run took 1.8 s
// instead of 0.77 s at 20,000 pages, 60 % of its samples in the kernel's find_inode_bit and
// recently_deleted, while the `cp -r` floor after it did not. Benches started within minutes of
// a removal in the same folder (another bench's) still pay: run the sizes in one invocation.
// Each bench has a runs folder of its own (D/window-runs-<pid>), so two benches on the same D do
// not remove each other's; those of benches that died are removed at the start.
QString runsFolderOf(const QString& dir) {
    const QFileInfoList folders =
        QDir(dir).entryInfoList({QStringLiteral("window-runs-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo& folder : folders) {
        bool number = false;
        const qint64 pid = folder.fileName().mid(12).toLongLong(&number);
        if (number && pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH) {
            std::printf("removing %s, left by a bench that did not end\n", qPrintable(folder.filePath()));
            QDir(folder.filePath()).removeRecursively();
        }
    }
    return dir + QStringLiteral("/window-runs-%1").arg(QCoreApplication::applicationPid());
}

class Window {
public:
    Window(const QString& runs, const Cache& cache) : m_home(runs + QStringLiteral("/home-%1").arg(++s_count)) {
        QDir(m_home).removeRecursively();
        QDir().mkpath(m_home + QStringLiteral("/dest"));
        QFile ini(m_home + QStringLiteral("/Quilb.INI"));
        ini.open(QIODevice::WriteOnly);
        ini.write("[Drives]\nC=" + QFile::encodeName(cache.host + QStringLiteral("/drive_c")) +
                  "\nD=" + QFile::encodeName(m_home) +
                  "\n[Options]\nQueryDelete= 0\nDestDir=D:\\dest\nFindString=\xE6\xB8\xA9\xE6\xB3\x89\n");
        if (!cache.site.isEmpty()) {
            // The folder of saved pages as the view folder, on drive Z: (the host's root).
            const QByteArray view = "Z:" + QFile::encodeName(cache.site).replace('/', '\\');
            ini.write("CacheDir=" + view + "\nListDir=" + view + "|\n");
        }
        ini.close();
        QFile destinations(m_home + QStringLiteral("/DirList.DAT"));
        destinations.open(QIODevice::WriteOnly);
        destinations.write("00080000D:\\dest|");
    }
    ~Window() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
        // The program folder stays until the bench ends (see runsFolderOf).
    }

    // Starts the program; returns the seconds to idle (NaN when it did not get there).
    double start() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), g_display);
        env.insert(QStringLiteral("QUILB_HOME"), m_home);
        env.insert(QStringLiteral("QUILB_SHELL_LOG"), m_home + QStringLiteral("/shell.log"));
        env.insert(QStringLiteral("QUILB_BENCH_LOG"), m_home + QStringLiteral("/bench.log"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        m_process.setProcessEnvironment(env);
        m_process.setStandardOutputFile(m_home + QStringLiteral("/out.log"));
        m_process.setStandardErrorFile(m_home + QStringLiteral("/out.log"), QIODevice::Append);
        m_started = floors::now();
        m_process.start(g_bin + QStringLiteral("/quilb"), {});
        if (!m_process.waitForStarted())
            return NAN;
        m_pid = m_process.processId();
        const double idle = idleSince(m_pid);
        const QStringList windows = windowsOf(m_pid);
        if (std::isnan(idle) || windows.isEmpty())
            return NAN;
        m_window = windows.first();
        if (qEnvironmentVariableIsSet("WINDOW_BENCH_DISPLAY"))
            std::printf("  windows: %s\n", qPrintable(windows.join(u' ')));
        return idle - m_started;
    }

    // From the paint that showed the final row count to `idleAt` seconds after the start.
    double drawnToIdle(double idleAt) const {
        const std::optional<double> drawn = lastRowsPaint();
        return drawn ? idleAt - (*drawn - m_started) : NAN;
    }
    // The row count of the last paint of the page list that changed it.
    int rowsShown() const { return int(lastLine().value(1).toInt()); }

    double rssMb() const { return statusMb(m_pid, "VmRSS"); }
    double peakMb() const { return statusMb(m_pid, "VmHWM"); }
    QString destination() const { return m_home + QStringLiteral("/dest"); }
    QString home() const { return m_home; }

    // Selects from the first row: `downs` rows more with Shift+Down, or every row (-1, Shift+End).
    // A click in the list gives it the focus, Escape clears the selection, Home goes to the
    // first row; none of it is timed.
    void select(int downs) {
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), m_window});
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), m_window, QStringLiteral("120"),
                 QStringLiteral("89"), QStringLiteral("click"), QStringLiteral("1")});
        xdotool({QStringLiteral("key"), QStringLiteral("Escape"), QStringLiteral("Home")});
        if (downs < 0)
            xdotool({QStringLiteral("key"), QStringLiteral("shift+End")});
        else if (downs > 0)
            xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("0"), QStringLiteral("--repeat"),
                     QString::number(downs), QStringLiteral("shift+Down")});
        idleSince(m_pid);
    }
    // Only the focus and the first row, nothing selected.
    void toFirstRow() { select(0); }

    // The CPU time of the program (all its threads) during the last keys().
    double lastCpu() const { return m_lastCpu; }

    // Sends the keys (one xdotool argument each) and returns the seconds from the last one to
    // idle. The keys before the last open the menus (or with `dialog` the dialog, waited for);
    // they are sent first and not timed.
    double keys(QStringList keys, bool dialog = false) {
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), m_window});
        const int windows = int(windowsOf(m_pid).size());
        const QString last = keys.takeLast();
        if (!keys.isEmpty()) {
            xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")} + keys);
            if (dialog ? !waitForDialog(m_pid, windows) : !waitIdleShort())
                return NAN;
        }
        const double from = floors::now();
        const qint64 cpuFrom = cpuNs(m_pid);
        xdotool({QStringLiteral("key"), last});
        const double idle = idleSince(m_pid);
        m_lastCpu = double(cpuNs(m_pid) - cpuFrom) / 1e9;
        // A dialog left open (a message at the end of the command) is closed, not timed.
        if (int(windowsOf(m_pid).size()) > windows) {
            xdotool({QStringLiteral("key"), QStringLiteral("Return")});
            idleSince(m_pid);
        }
        return idle - from;
    }

private:
    // Waits until the menus the keys opened are drawn: 0.2 s without CPU time.
    bool waitIdleShort() {
        qint64 last = cpuNs(m_pid);
        double moved = floors::now();
        for (int i = 0; i < 5000; ++i) {
            QThread::usleep(2000);
            const qint64 cpu = cpuNs(m_pid);
            if (cpu < 0)
                return false;
            if (cpu != last) {
                last = cpu;
                moved = floors::now();
            } else if (floors::now() - moved >= 0.2) {
                return true;
            }
        }
        return false;
    }

    QList<QByteArray> lastLine() const {
        QFile log(m_home + QStringLiteral("/bench.log"));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        const QList<QByteArray> lines = log.readAll().trimmed().split('\n');
        return lines.isEmpty() ? QList<QByteArray>() : lines.last().split(' ');
    }
    std::optional<double> lastRowsPaint() const {
        const QList<QByteArray> parts = lastLine();
        if (parts.size() != 3)
            return std::nullopt;
        return parts[2].toLongLong() / 1e9;
    }

    static inline int s_count = 0;
    QString m_home;
    QProcess m_process;
    qint64 m_pid = 0;
    double m_started = 0;
    double m_lastCpu = NAN;
    QString m_window;
};

// ---- Floors that run other programs ---------------------------------------------------------

double cpFloor(const QString& from, const QString& to) {
    const double start = floors::now();
    QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), from, to});
    QDirIterator it(to, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const int fd = ::open(QFile::encodeName(it.next()).constData(), O_WRONLY | O_CLOEXEC);
        if (fd >= 0) {
            ::fdatasync(fd);
            ::close(fd);
        }
    }
    return floors::now() - start;
}

double rgFloor(const QString& view, int& files) {
    const double start = floors::now();
    QProcess p;
    p.start(QStringLiteral("rg"),
            {QStringLiteral("-F"), QStringLiteral("-i"), QStringLiteral("-l"), QStringLiteral("-g"),
             QStringLiteral("*.{htm,html,shtml,HTM,HTML}"), QStringLiteral("温泉"), view});
    p.waitForFinished(-1);
    const double seconds = floors::now() - start;
    files = int(p.readAllStandardOutput().count('\n'));
    return seconds;
}

// The pages below `folder`, in every subfolder.
int pagesBelow(const QString& folder) {
    int n = 0;
    QDirIterator it(
        folder, {QStringLiteral("*.htm"), QStringLiteral("*.html"), QStringLiteral("*.HTM"), QStringLiteral("*.HTML")},
        QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++n;
    }
    return n;
}

int pagesIn(const QString& folder) {
    return int(QDir(folder)
                   .entryList({QStringLiteral("*.htm"), QStringLiteral("*.html"), QStringLiteral("*.HTM"),
                               QStringLiteral("*.HTML")},
                              QDir::Files)
                   .size());
}

// ---- The figures -----------------------------------------------------------------------------

using Values = std::map<std::string, std::vector<double>>;

QString loadNote() {
    QFile f(QStringLiteral("/proc/loadavg"));
    f.open(QIODevice::ReadOnly);
    return QString::fromLatin1(f.readAll().split(' ').value(0));
}

// Reports the figure against its floor; returns the median of the runs' ratios.
double reportRatio(Values& v, const char* measure, const QString& size, const std::string& key,
                   const std::string& floorKey, const QString& floorName, double goal) {
    if (v[key].empty() || v[floorKey].empty())
        return NAN;
    const bench::Spread f = bench::spreadOf(v[key]);
    const bench::Spread p = bench::spreadOf(v[floorKey]);
    // Each run's ratio to its own floor, so that the load of the moment falls on both.
    std::vector<double> ratios;
    for (size_t i = 0; i < std::min(v[key].size(), v[floorKey].size()); ++i)
        ratios.push_back(v[key][i] / v[floorKey][i]);
    const bench::Spread r = bench::spreadOf(ratios);
    bench::report({QString::fromLatin1(measure), size, f, QStringLiteral("s"),
                   floorName + QStringLiteral(" %1 s").arg(p.median, 0, 'f', 3), r.median,
                   QStringLiteral("<= %1x").arg(goal, 0, 'f', 2), r.max <= goal});
    return r.median;
}

void reportBelow(Values& v, const char* measure, const QString& size, const std::string& key, const char* unit,
                 double limit, const QString& peer, QString goal) {
    if (v[key].empty())
        return;
    // The memory budget is set for large catalogues: below 200,000 pages the window's fixed
    // cost outweighs the texts, and the figure is shown for what it is.
    if (QString::fromLatin1(unit) == u"MB" && size.toInt() < 200000)
        goal = QStringLiteral("-");
    const bench::Spread f = bench::spreadOf(v[key]);
    bench::report({QString::fromLatin1(measure), size, f, QString::fromLatin1(unit), peer,
                   peer.isEmpty() ? NAN : f.median / limit, goal, f.max <= limit});
}

// What runWindow does after the first start.
enum class Work { None, All, SaveOnly };

// One first start and the `work` after it, its figures added to `v`.
void runWindow(const QString& runs, const Cache& cache, Work work, Values& v) {
    const auto readFloor = [&] {
        return cache.ie5 ? floors::ie5Start(cache.view().toStdString(), cache.history().toStdString())
                         : floors::ie3Start(cache.view().toStdString(), cache.history().toStdString());
    };
    // The page cache is warmed first, untimed: on a machine short of memory the files of a large
    // cache drop out of it between runs, and the first reader of the pair would pay for both.
    readFloor();
    Window w(runs, cache);
    const double idle = w.start();
    if (!std::isnan(idle) && w.rowsShown() <= 0) {
        std::printf("  the window showed no rows (a message? see %s)\n", qPrintable(w.home()));
        return;
    }
    if (std::isnan(idle)) {
        std::printf("  the window did not get idle (see %s/out.log)\n", qPrintable(w.home()));
        return;
    }
    v["load"].push_back(loadNote().toDouble());
    v["start"].push_back(idle);
    v["drawnToIdle"].push_back(w.drawnToIdle(idle));
    v["rows"].push_back(w.rowsShown());
    v["startRss"].push_back(w.rssMb());
    v["startPeak"].push_back(w.peakMb());
    const floors::Read floor = readFloor();
    v["startFloor"].push_back(floor.seconds);
    std::printf("  start %.3f s (floor %.3f s, %lld bytes, %lld records), %d rows, load %s\n", idle, floor.seconds,
                qlonglong(floor.bytes), qlonglong(floor.records), w.rowsShown(), qPrintable(loadNote()));
    std::fflush(stdout);
    if (work == Work::None)
        return;
    const auto step = [&](const char* name, double seconds) {
        v[name].push_back(seconds);
        v[std::string(name) + "Rss"].push_back(w.rssMb());
        std::printf("  %-12s %.3f s (CPU %.3f s), %.1f MB\n", name, seconds, w.lastCpu(), w.rssMb());
        std::fflush(stdout);
    };
    const auto save = [&] {
        w.select(999);
        step("save", w.keys({QStringLiteral("alt+f"), QStringLiteral("v")}));
        v["savedPages"].push_back(pagesIn(w.destination()));
        v["saveFloor"].push_back(cpFloor(w.destination(), w.home() + QStringLiteral("/cp")));
    };
    if (work == Work::SaveOnly) {
        w.toFirstRow();
        w.keys({QStringLiteral("alt+d"), QStringLiteral("s"), QStringLiteral("d")});
        save();
        return;
    }
    // Select all: the click on the first row is not timed, Shift+End is.
    w.toFirstRow();
    step("selectAll", w.keys({QStringLiteral("shift+End")}));
    step("sortTitle", w.keys({QStringLiteral("alt+d"), QStringLiteral("s"), QStringLiteral("t")}));
    step("sortAddress", w.keys({QStringLiteral("alt+d"), QStringLiteral("s"), QStringLiteral("u")}));
    step("sortDate", w.keys({QStringLiteral("alt+d"), QStringLiteral("s"), QStringLiteral("d")}));
    w.toFirstRow();
    step("find", w.keys({QStringLiteral("alt+s"), QStringLiteral("t"), QStringLiteral("Return")}, true));
    w.select(99);
    step("display", w.keys({QStringLiteral("alt+d"), QStringLiteral("d")}));
    save();
    // The text search last: the console lines of every page it read are what it leaves.
    w.select(-1);
    step("search", w.keys({QStringLiteral("alt+s"), QStringLiteral("g"), QStringLiteral("Return")}, true));
    int found = 0;
    v["searchFloor"].push_back(rgFloor(cache.view(), found));
    v["rgFiles"].push_back(found);
    w.select(-1);
    step("erase", w.keys({QStringLiteral("alt+e"), QStringLiteral("e")}));
    v["rowsAfterErase"].push_back(w.rowsShown());
}

// A folder of saved pages viewed in the window: every row selected and saved (File > save
// without image questions), from the key to idle, next to `cp -r` of what the save wrote plus an
// fdatasync per file.
void runSiteSave(const QString& runs, const Cache& site, Values& v) {
    // The floor copies what the save wrote, which the page cache holds; the folder's own files
    // are read once beforehand, so that the save reads them from there too.
    QDirIterator files(site.site, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile f(files.next());
        if (f.open(QIODevice::ReadOnly))
            while (!f.read(1 << 20).isEmpty()) {
            }
    }
    Window w(runs, site);
    if (std::isnan(w.start())) {
        std::printf("  the window did not get idle (see %s/out.log)\n", qPrintable(w.home()));
        return;
    }
    w.select(-1);
    const double seconds = w.keys({QStringLiteral("alt+f"), QStringLiteral("v")});
    v["save"].push_back(seconds);
    v["savedPages"].push_back(pagesBelow(w.destination()));
    v["saveFloor"].push_back(cpFloor(w.destination(), w.home() + QStringLiteral("/cp")));
    std::printf("  save %.3f s, %.0f pages written, cp -r + fdatasync %.3f s\n", seconds, v["savedPages"].back(),
                v["saveFloor"].back());
    std::fflush(stdout);
}

// Returns the median ratio of the start to its floor.
double reportStart(Values& v, const QString& size, double textsMb, const char* floorName, double goal) {
    const QString name = QString::fromLatin1(floorName);
    const double ratio = reportRatio(v,
                                     qPrintable(QStringLiteral("window: first start to idle%1")
                                                    .arg(name.contains(u"IE5") ? QStringLiteral(" (IE5)") : QString())),
                                     size, "start", "startFloor", name, goal);
    if (!name.contains(u"IE5")) {
        reportBelow(v, "window: first start, list drawn to idle", size, "drawnToIdle", "s", 2.0, QString(),
                    QStringLiteral("< 2 s"));
    }
    if (std::isnan(textsMb))
        return ratio;
    const double budget = 1.5 * textsMb + 40;
    const QString peer =
        QStringLiteral("texts %1 MB: 1.5x + 40 = %2 MB").arg(textsMb, 0, 'f', 1).arg(budget, 0, 'f', 1);
    reportBelow(v, "window: memory after the first start", size, "startRss", "MB", budget, peer,
                QStringLiteral("<= 1.0x"));
    reportBelow(v, "window: memory peak during the first start", size, "startPeak", "MB", budget, peer,
                QStringLiteral("<= 1.0x"));
    return ratio;
}

void reportSave(Values& v, const QString& size) {
    reportRatio(v, "window: save 1,000 rows' pages", size, "save", "saveFloor",
                QStringLiteral("cp -r + fdatasync/file"), 3.0);
}

void reportWork(Values& v, const QString& size, double textsMb) {
    for (const auto& [name, key] :
         {std::pair("window: select all rows", "selectAll"), std::pair("window: sort by title", "sortTitle"),
          std::pair("window: sort by address", "sortAddress"), std::pair("window: sort by date", "sortDate"),
          std::pair("window: erase all rows from the list", "erase")})
        reportBelow(v, name, size, key, "s", 1.0, QString(), QStringLiteral("< 1 s"));
    reportRatio(v, "window: text search of all selected pages", size, "search", "searchFloor",
                QStringLiteral("rg -F -i -l"), 1.5);
    reportSave(v, size);
    if (!std::isnan(textsMb)) {
        const double budget = 1.5 * textsMb + 40;
        const QString peer = QStringLiteral("budget %1 MB").arg(budget, 0, 'f', 1);
        for (const auto& [name, key] : {std::pair("window: memory after select all", "selectAllRss"),
                                        std::pair("window: memory after sort by title", "sortTitleRss"),
                                        std::pair("window: memory after sort by address", "sortAddressRss"),
                                        std::pair("window: memory after sort by date", "sortDateRss"),
                                        std::pair("window: memory after a find", "findRss"),
                                        std::pair("window: memory after the text search", "searchRss"),
                                        std::pair("window: memory after showing 100 pages", "displayRss"),
                                        std::pair("window: memory after saving 1,000 rows", "saveRss")})
            reportBelow(v, name, size, key, "MB", budget, peer, QStringLiteral("<= 1.0x"));
    }
    const auto median = [&](const char* key) { return bench::spreadOf(v[key]).median; };
    std::printf("  %s pages: %.0f rows shown; rg lists %.0f files; the save wrote %.0f pages; %.0f rows left after the "
                "erase\n",
                qPrintable(size), median("rows"), median("rgFiles"), median("savedPages"), median("rowsAfterErase"));
}

// A private X server on the first free display from :100 up (below lie the displays people
// and other tools choose by hand).
class Xvfb {
public:
    bool start() {
        for (int n = 100; n < 200; ++n) {
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) ||
                QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                continue;
            const QByteArray display = ':' + QByteArray::number(n);
            m_pid = ::fork();
            if (m_pid == 0) {
                // The server ends with this program, however it ends.
                ::prctl(PR_SET_PDEATHSIG, SIGTERM);
                const int null = ::open("/dev/null", O_WRONLY);
                ::dup2(null, 1);
                ::dup2(null, 2);
                ::execlp("Xvfb", "Xvfb", display.constData(), "-screen", "0", "1280x900x24", "-nolisten", "tcp",
                         static_cast<char*>(nullptr));
                ::_exit(127);
            }
            // Ready once its socket is there; another server that took the number first makes
            // this one end.
            for (int i = 0; i < 200; ++i) {
                int status = 0;
                if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                    m_pid = -1;
                    break;
                }
                if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))) {
                    g_display = QString::fromLatin1(display);
                    QThread::msleep(200);
                    return true;
                }
                QThread::msleep(25);
            }
            if (m_pid > 0) {
                ::kill(m_pid, SIGTERM);
                ::waitpid(m_pid, nullptr, 0);
                m_pid = -1;
            }
        }
        return false;
    }
    ~Xvfb() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

private:
    pid_t m_pid = -1;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.contains(QStringLiteral("--help"))) {
        usage(stdout);
        return 0;
    }
    QString dir;
    QList<int> full;
    QList<int> startOnly;
    QList<int> saveOnly;
    QList<int> ie5;
    QStringList sites;
    int runs = 3;
    for (int i = 1; i < args.size(); ++i) {
        const QString value = i + 1 < args.size() ? args.at(i + 1) : QString();
        if (args.at(i) == QLatin1String("--dir"))
            dir = value;
        else if (args.at(i) == QLatin1String("--pages"))
            full.append(value.toInt());
        else if (args.at(i) == QLatin1String("--start"))
            startOnly.append(value.toInt());
        else if (args.at(i) == QLatin1String("--save"))
            saveOnly.append(value.toInt());
        else if (args.at(i) == QLatin1String("--ie5"))
            ie5.append(value.toInt());
        else if (args.at(i) == QLatin1String("--site"))
            sites.append(value);
        else if (args.at(i) == QLatin1String("--runs"))
            runs = std::max(1, value.toInt());
        else {
            usage(stderr);
            return 2;
        }
        ++i;
    }
    if (dir.isEmpty() ||
        (full.isEmpty() && startOnly.isEmpty() && saveOnly.isEmpty() && ie5.isEmpty() && sites.isEmpty())) {
        usage(stderr);
        return 2;
    }
    g_bin = QCoreApplication::applicationDirPath();
    for (const char* tool : {"xdotool", "rg", "cp", "Xvfb"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            std::printf("%s is not installed\n", tool);
            return 1;
        }
    Xvfb xvfb;
    if (const QString display = qEnvironmentVariable("WINDOW_BENCH_DISPLAY"); !display.isEmpty())
        g_display = display; // a server of one's own to watch the runs on
    else if (!xvfb.start()) {
        std::printf("could not start Xvfb\n");
        return 1;
    }
    const QString runsFolder = runsFolderOf(dir);
    std::printf("display %s, %d runs each, load %s\n", qPrintable(g_display), runs, qPrintable(loadNote()));

    const auto measure = [&](int pages, bool isIe5, Work work, const char* floorName, double goal) -> double {
        const std::optional<Cache> cache = cacheOf(dir, pages, isIe5);
        if (!cache)
            return NAN;
        // The memory goals are set for the IE3 cache's catalogue: the IE5 start is timed only.
        const double texts = isIe5 ? NAN : textsMbOf(*cache);
        if (std::isnan(texts))
            std::printf("%d pages%s:\n", pages, isIe5 ? " IE5" : "");
        else
            std::printf("%d pages (texts as UTF-16 %.1f MB):\n", pages, texts);
        Values v;
        for (int r = 0; r < runs; ++r)
            runWindow(runsFolder, *cache, work, v);
        const QString size = QString::number(pages);
        const double ratio = reportStart(v, size, texts, floorName, goal);
        if (work == Work::All)
            reportWork(v, size, texts);
        else if (work == Work::SaveOnly)
            reportSave(v, size);
        const bench::Spread load = bench::spreadOf(v["load"]);
        std::printf("  load average during the runs: %.1f / %.1f / %.1f\n", load.min, load.median, load.max);
        std::fflush(stdout);
        return ratio;
    };
    for (int pages : full)
        measure(pages, false, Work::All, "plain I/O floor", 2.0);
    for (int pages : startOnly)
        measure(pages, false, Work::None, "plain I/O floor", 2.0);
    for (int pages : saveOnly)
        measure(pages, false, Work::SaveOnly, "plain I/O floor", 2.0);
    // Below 200,000 pages the window's fixed start-up weighs on both caches: the IE5 start is
    // then held to the ratio the IE3 cache of the same size gets, measured just before it.
    for (int pages : ie5) {
        const double ie3 = pages < 200000 ? measure(pages, false, Work::None, "plain I/O floor", 2.0) : 2.0;
        measure(pages, true, Work::None, "IE5 floor (libmsiecf)", std::isnan(ie3) ? 2.0 : ie3);
    }
    for (const QString& folder : sites) {
        if (!QFileInfo(folder).isDir()) {
            std::printf("%s: no such folder, skipped\n", qPrintable(folder));
            continue;
        }
        Cache site;
        site.site = QFileInfo(folder).canonicalFilePath();
        site.pages = pagesBelow(site.site);
        std::printf("%s: %d pages\n", qPrintable(site.site), site.pages);
        Values v;
        for (int r = 0; r < runs; ++r)
            runSiteSave(runsFolder, site, v);
        reportRatio(v, "window: save a folder of saved pages", QString::number(site.pages), "save", "saveFloor",
                    QStringLiteral("cp -r + fdatasync/file"), 3.0);
    }
    QDir(runsFolder).removeRecursively();
    return 0;
}
