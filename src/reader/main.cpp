// quilb-read-index: reads one file that another program wrote and that Quilb does not trust,
// and writes its records as frames (platform/RecordFrames.h) to standard output. Quilb starts it
// through platform::ReaderProcess, which checks the frames; a crash, a limit or a hang here is
// a damaged file there. See ReaderProcess.h for how a mode is added.
//
//   quilb-read-index [--data BYTES] [--cpu SECONDS] [--parent PID] MODE FILE
//
// The limits are applied before the file is opened. --data is a budget of memory on top of what
// the process holds at start (sanitizer builds hold terabytes of shadow memory as data);
// --cpu limits CPU time; --parent names the program that started it: the process ends when that
// program does.

#include "BrowserCacheMode.h"
#include "MsiecfMode.h"
#include "ReaderMain.h"

#include <iterator>

namespace {

// The modes, by name.
constexpr ReaderMode Modes[] = {
    {"msiecf", runMsiecfMode},
    {"firefox-cache", runFirefoxCacheMode},
    {"chromium-simple", runChromiumSimpleMode},
    {"chromium-blockfile", runChromiumBlockfileMode},
};

} // namespace

int main(int argc, char** argv) {
    return runReader(argc, argv, Modes, int(std::size(Modes)));
}
