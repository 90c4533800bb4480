#pragma once

// Runs a reader of untrusted files in a process of its own, so that a file that crashes the
// reading library, makes it loop or makes it eat memory is a damaged file, not a dead or frozen
// window. The reader is the executable quilb-read-index (src/reader/), started by posix_spawn
// (fork and exec in one step, safe from a process with threads) with limits it applies to itself
// before it opens anything: memory (a data-segment budget on top of what it uses at start, so
// that sanitizer builds, whose shadow memory is data too, still start), CPU time, and here a
// wall-clock timeout far above any good file's reading time, as a backstop for a child that
// waits rather than computes. The child writes framed records (RecordFrames.h) to a pipe; they
// are checked and handed to the caller as they arrive (FrameStream), read in large blocks.
//
// A crash, a limit, a timeout, a non-zero exit or malformed output all give Outcome::Damaged.
// A stop request (requestStop(), async-signal-safe, called by the program's SIGTERM/SIGINT
// handler) kills a running child within one poll interval (50 ms) and gives Outcome::Stopped;
// the child also dies with the thread that started it (PR_SET_PDEATHSIG), so it never outlives
// the program. The caller may also pass a check (`keepGoing`), called on its thread after each
// block of output taken and at least once a poll interval while the child is quiet: it can let
// the window's events run and show a count, and its false ends the run the same way, with
// Outcome::Stopped.
//
// Adding a mode (a kind of file the reader can read):
//   1. In src/reader/, write `int runMyMode(const char* path, FrameSink& sink)` in a file of its
//      own (see MsiecfMode.h/.cpp): it opens the file, writes one frame per record (a tag of its
//      own, fields built with platform::frames::Payload) through the sink and returns 0; the
//      dispatcher (ReaderMain.cpp) applies the limits before and writes the end frame after.
//      Add it to the table in src/reader/main.cpp under its mode name, its sources and library
//      to src/reader/CMakeLists.txt, and say in its header what each tag's fields are.
//   2. In the library that uses the records, call ReaderProcess::run("mymode", {hostPath},
//      ReaderLimits::forFileOf(size), handler) with a handler that decodes each frame's fields
//      with platform::frames::Cursor, checks them (lengths, valid UTF-8, relative names through
//      catalogue/SafeNames.h) and returns false for anything malformed (see takeIe5Frame in
//      catalogue/Ie5Index.cpp).
//   3. Treat Outcome::Damaged as a damaged file (report it, go on without its records) and
//      Outcome::Stopped as the program ending (report nothing).

#include "platform/FrameStream.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct ReaderLimits {
    std::uint64_t dataBytes = 0;   // memory the child may allocate beyond its start
    unsigned cpuSeconds = 0;       // CPU time of the child
    unsigned wallSeconds = 0;      // real time before the child is killed
    std::uint64_t outputBytes = 0; // the most output it may write

    // Limits scaled to the file read: generous for any good file on a slow, loaded machine.
    static ReaderLimits forFileOf(std::int64_t fileBytes);
};

class ReaderProcess {
public:
    enum class Outcome { Finished, Damaged, Stopped };
    struct Result {
        Outcome outcome = Outcome::Damaged;
        QString reason; // why it was taken for damaged; empty when it finished
        bool finished() const { return outcome == Outcome::Finished; }
    };

    // False asks the run to stop: the child is killed and the outcome is Outcome::Stopped.
    using KeepGoing = std::function<bool()>;
    // Runs `quilb-read-index [limits] mode args...` and hands each record frame to `handler`
    // while the child runs. Blocks the calling thread until the child has ended, calling
    // `keepGoing` (when set) between two blocks of output and at least every poll interval.
    static Result run(const std::string& mode, const std::vector<std::string>& args, const ReaderLimits& limits,
                      const FrameStream::Handler& handler, const KeepGoing& keepGoing = {});

    // The reader executable: $QUILB_READ_INDEX when set, else beside this program, else in the
    // installation's libexec folder. Empty when none is found.
    static QString executable();

    // Kills running children and makes every later run stop at once. Async-signal-safe.
    static void requestStop();
    static bool stopRequested();
    // Lets runs start again (for tests that stop one).
    static void clearStop();
};

} // namespace platform
