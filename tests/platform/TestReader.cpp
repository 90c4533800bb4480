// A reader process for the tests of platform::ReaderProcess: the real start (limits, dispatch,
// end frame) with modes that misbehave the ways a reading library can on a damaged file. The
// FILE argument of each mode is a number: records to write, or seconds of sleep.

#include "FrameSink.h"
#include "ReaderMain.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

int records(const char* count, FrameSink& sink) {
    const long n = std::strtol(count, nullptr, 10);
    for (long i = 0; i < n; ++i) {
        platform::frames::Payload p;
        p.u32(std::uint32_t(i));
        p.bytes("record " + std::to_string(i));
        sink.frame('R', p.data());
    }
    return 0;
}

int crash(const char*, FrameSink& sink) {
    records("3", sink);
    std::raise(SIGSEGV);
    return 0;
}

int sleepFor(const char* seconds, FrameSink&) {
    std::this_thread::sleep_for(std::chrono::seconds(std::strtol(seconds, nullptr, 10)));
    return 0;
}

int spin(const char*, FrameSink&) {
    volatile unsigned long x = 0;
    while (true)
        x = x + 1;
    return 0;
}

// Allocates and touches memory until the data limit stops it, then crashes on the failure as a
// library that does not check would.
int eat(const char*, FrameSink&) {
    std::vector<char*> blocks;
    while (true) {
        char* block = static_cast<char*>(std::malloc(16 * 1024 * 1024));
        if (!block)
            std::abort();
        std::memset(block, 1, 16 * 1024 * 1024);
        blocks.push_back(block);
    }
    return 0;
}

// A frame whose length runs past the end of the output.
int cut(const char*, FrameSink&) {
    const char bytes[] = {'R', 100, 0, 0, 0, 'x'};
    [[maybe_unused]] const ssize_t n = ::write(1, bytes, sizeof bytes);
    return 0;
}

int exitFailing(const char*, FrameSink& sink) {
    records("2", sink);
    return 7;
}

constexpr ReaderMode Modes[] = {
    {"records", records}, {"crash", crash}, {"sleep", sleepFor},   {"spin", spin},
    {"eat", eat},         {"cut", cut},     {"fail", exitFailing},
};

} // namespace

int main(int argc, char** argv) {
    return runReader(argc, argv, Modes, int(std::size(Modes)));
}
