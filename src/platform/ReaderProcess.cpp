/*
 * Starts the reader program as a child, takes its framed output through a pipe and turns the way
 * it ends into one of three outcomes. After the spawn, run() loops: while the pipe is open it
 * polls and feeds blocks to a FrameStream, and once the pipe is closed it waits for the exit
 * status. Stop requests and the deadline are checked on each turn. Runs share the flag g_stop,
 * which stays set until clearStop().
 */
#include "platform/ReaderProcess.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

std::atomic<bool> g_stop{false};
// requestStop() runs in a signal handler, where taking a lock could deadlock with the thread it
// interrupted.
static_assert(std::atomic<bool>::is_always_lock_free);

constexpr int PollMilliseconds = 50;
constexpr std::size_t ReadBlock = 256 * 1024;

// This clock does not move when the time of day is set, so a deadline stays where it was put.
std::int64_t monotonicMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// An empty text means exit status 0; run() takes any other text as the reason for damage.
QString signalReason(int status) {
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        if (sig == SIGXCPU)
            return QStringLiteral("CPU time limit");
        return QStringLiteral("ended by signal %1").arg(sig);
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        return QStringLiteral("exit status %1").arg(WEXITSTATUS(status));
    return QString();
}

// Kills the child and collects it.
void killChild(pid_t pid) {
    ::kill(pid, SIGKILL);
    int status = 0;
    // A signal can cut the wait short, so it is repeated; a child left uncollected would stay as a
    // zombie.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

// For 71 MiB: 348 MiB of data, 81 s of CPU time, 384 s of real time and 584 MiB of output. A size
// of 0 or below gives the base values 64 MiB, 10 s, 100 s and 16 MiB.
ReaderLimits ReaderLimits::forFileOf(std::int64_t fileBytes) {
    const std::uint64_t size = fileBytes > 0 ? std::uint64_t(fileBytes) : 0;
    constexpr std::uint64_t MiB = 1024 * 1024;
    ReaderLimits limits;
    // libmsiecf reads records on demand: a good index of 20,000 records (7 MB) reads in 0.07 s
    // of CPU with 6 MB of memory, one of 269,000 records (71 MB) in 0.7 s with under 16 MB.
    // These limits are ten to a hundred times that.
    limits.dataBytes = 64 * MiB + 4 * size;
    limits.cpuSeconds = unsigned(10 + size / MiB);
    limits.wallSeconds = 4 * limits.cpuSeconds + 60;
    limits.outputBytes = 16 * MiB + 8 * size;
    return limits;
}

QString ReaderProcess::executable() {
    const QByteArray env = qgetenv("QUILB_READ_INDEX");
    if (!env.isEmpty())
        return QFile::decodeName(env);
    // The link is resolved to the real program file, so the search starts in its folder even when
    // the program was started through a link.
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QDir dir = QFileInfo(self).absoluteDir();
    const QString name = QStringLiteral("quilb-read-index");
    const QStringList candidates = {dir.filePath(name),
                                    QDir::cleanPath(dir.filePath(QStringLiteral(QUILB_LIBEXEC_FROM_BIN "/") + name))};
    for (const QString& c : candidates) {
        const QFileInfo info(c);
        if (info.isFile() && info.isExecutable())
            return c;
    }
    return QString();
}

void ReaderProcess::requestStop() {
    g_stop.store(true);
}

bool ReaderProcess::stopRequested() {
    return g_stop.load();
}

void ReaderProcess::clearStop() {
    g_stop.store(false);
}

ReaderProcess::Result ReaderProcess::run(const std::string& mode, const std::vector<std::string>& args,
                                         const ReaderLimits& limits, const FrameStream::Handler& handler,
                                         const KeepGoing& keepGoing) {
    Result result;
    if (stopRequested() || (keepGoing && !keepGoing())) {
        result.outcome = Outcome::Stopped;
        return result;
    }
    const QString program = executable();
    if (program.isEmpty()) {
        result.reason = QStringLiteral("quilb-read-index not found");
        return result;
    }
    const std::string path = QFile::encodeName(program).toStdString();
    std::vector<std::string> argv = {path,
                                     "--data",
                                     std::to_string(limits.dataBytes),
                                     "--cpu",
                                     std::to_string(limits.cpuSeconds),
                                     "--parent",
                                     std::to_string(::getpid()),
                                     mode};
    argv.insert(argv.end(), args.begin(), args.end());
    // These pointers lead into the strings of argv, which must stay unchanged until posix_spawn()
    // has run; the null ends the list.
    std::vector<char*> cargv;
    for (std::string& a : argv)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);

    int pipeFds[2];
    // Close-on-exec keeps the pipe out of children that other threads start; one holding the write
    // end would delay the end of the output here.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        result.reason = QStringLiteral("no pipe");
        return result;
    }
    // Room for a whole write of the reader (a quarter of a megabyte at a time) while the frames
    // before it are taken here; a pipe that cannot grow keeps its size.
    ::fcntl(pipeFds[0], F_SETPIPE_SZ, 1024 * 1024);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // The signal mask and ignored signals pass through exec, so the child gets an empty mask and
    // default actions for the signals below.
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int sig : {SIGTERM, SIGINT, SIGPIPE, SIGXCPU, SIGSEGV, SIGBUS, SIGABRT})
        sigaddset(&defaults, sig);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // A group of its own: a Ctrl-C in the terminal reaches the program, which then stops the
    // child, rather than killing the child first so that its end looks like a crash.
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, &attr, cargv.data(), environ);
    // After the spawn the parent also closes its write end; while that was open, read() would not
    // report the end of the output.
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        result.reason = QStringLiteral("quilb-read-index did not start");
        return result;
    }

    FrameStream stream(handler, limits.outputBytes);
    const std::int64_t deadline = monotonicMs() + std::int64_t(limits.wallSeconds) * 1000;
    std::string block(ReadBlock, '\0');
    bool open = true;
    int status = 0;
    // Once the child is collected its number may be given to another process, so it must not be
    // killed any more.
    bool collected = false;
    // Returns from inside the loop go through here, so that neither the descriptor nor a running
    // child is left behind.
    const auto end = [&](Outcome outcome, const QString& reason) {
        ::close(pipeFds[0]);
        if (!collected)
            killChild(pid);
        result.outcome = outcome;
        result.reason = reason;
        return result;
    };
    while (true) {
        if (stopRequested() || (keepGoing && !keepGoing()))
            return end(Outcome::Stopped, QString());
        if (monotonicMs() > deadline)
            return end(Outcome::Damaged, QStringLiteral("timeout"));
        if (open) {
            pollfd p{pipeFds[0], POLLIN, 0};
            const int ready = ::poll(&p, 1, PollMilliseconds);
            if (ready < 0 && errno != EINTR)
                return end(Outcome::Damaged, QStringLiteral("poll failed"));
            // Nothing came within the interval, or a signal interrupted it: back to the checks at
            // the top.
            if (ready <= 0)
                continue;
            const ssize_t got = ::read(pipeFds[0], block.data(), block.size());
            if (got < 0) {
                if (errno == EINTR || errno == EAGAIN)
                    continue;
                return end(Outcome::Damaged, QStringLiteral("read failed"));
            }
            // End of output is not the end of the child; the loop now turns to waiting for its
            // exit.
            if (got == 0) {
                open = false;
                continue;
            }
            // Once the output is malformed nothing more is taken from it: the child is ended.
            if (!stream.feed(std::string_view(block.data(), std::size_t(got))))
                return end(Outcome::Damaged, stream.error());
            continue;
        }
        // The output is closed: wait for the child's end without blocking the checks above.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            collected = true;
            break;
        }
        if (done < 0 && errno != EINTR)
            return end(Outcome::Damaged, QStringLiteral("lost the reader"));
        struct timespec pause {
            0, 1000 * 1000
        };
        nanosleep(&pause, nullptr);
    }
    ::close(pipeFds[0]);
    // The exit status comes before the stream, because a killed child's output is usually cut
    // short and the signal says more.
    if (const QString why = signalReason(status); !why.isEmpty()) {
        result.reason = why;
        return result;
    }
    // Status 0 alone is not enough: a stream that finish() refuses is still Damaged.
    if (!stream.finish()) {
        result.reason = stream.error();
        return result;
    }
    result.outcome = Outcome::Finished;
    return result;
}

} // namespace platform
