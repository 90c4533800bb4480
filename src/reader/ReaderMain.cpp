#include "ReaderMain.h"

#include "FrameSink.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <csignal>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The data segment the process holds now, in bytes (VmData of /proc/self/status).
unsigned long long currentDataBytes() {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    char line[256];
    unsigned long long kib = 0;
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "VmData:", 7) == 0) {
            kib = std::strtoull(line + 7, nullptr, 10);
            break;
        }
    }
    std::fclose(status);
    return kib * 1024;
}

// AddressSanitizer keeps freed memory in quarantine (256 MB) and gives each thread fake stacks:
// a build with it needs that much more data than the budget a reader needs.
#if defined(__SANITIZE_ADDRESS__)
constexpr unsigned long long SanitizerData = 1024ull * 1024 * 1024;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr unsigned long long SanitizerData = 1024ull * 1024 * 1024;
#else
constexpr unsigned long long SanitizerData = 0;
#endif
#else
constexpr unsigned long long SanitizerData = 0;
#endif

bool setLimit(int resource, rlim_t soft, rlim_t hard) {
    const rlimit limit{soft, hard};
    return ::setrlimit(resource, &limit) == 0;
}

int usage() {
    std::fputs("usage: quilb-read-index [--data BYTES] [--cpu SECONDS] [--parent PID] MODE FILE\n", stderr);
    return 2;
}

} // namespace

int runReader(int argc, char** argv, const ReaderMode* modes, int modeCount) {
    unsigned long long dataBudget = 0;
    unsigned long cpuSeconds = 0;
    long parent = 0;
    int at = 1;
    for (; at + 1 < argc && std::strncmp(argv[at], "--", 2) == 0; at += 2) {
        const char* value = argv[at + 1];
        if (std::strcmp(argv[at], "--data") == 0)
            dataBudget = std::strtoull(value, nullptr, 10);
        else if (std::strcmp(argv[at], "--cpu") == 0)
            cpuSeconds = std::strtoul(value, nullptr, 10);
        else if (std::strcmp(argv[at], "--parent") == 0)
            parent = std::strtol(value, nullptr, 10);
        else
            return usage();
    }
    if (argc - at != 2)
        return usage();

    // Ends with its parent; if the parent is gone already, nobody reads the output.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (parent > 0 && ::getppid() != pid_t(parent))
        return 3;
    // A crash leaves no core file and the reader writes no file at all.
    if (!setLimit(RLIMIT_CORE, 0, 0) || !setLimit(RLIMIT_FSIZE, 0, 0))
        return 4;
    if (dataBudget > 0) {
        const unsigned long long limit = currentDataBytes() + SanitizerData + dataBudget;
        if (!setLimit(RLIMIT_DATA, rlim_t(limit), rlim_t(limit)))
            return 4;
    }
    // SIGXCPU at the limit, SIGKILL a second later should it be caught.
    if (cpuSeconds > 0 && !setLimit(RLIMIT_CPU, rlim_t(cpuSeconds), rlim_t(cpuSeconds + 1)))
        return 4;

    const std::string mode = argv[at];
    for (int i = 0; i < modeCount; ++i) {
        const ReaderMode& m = modes[i];
        if (mode == m.name) {
            FrameSink sink;
            const int status = m.run(argv[at + 1], sink);
            if (status != 0)
                return status;
            return sink.end() ? 0 : 5;
        }
    }
    return usage();
}
