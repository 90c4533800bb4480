#include "util/Parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace util {

void runInParallel(qsizetype count, int maxThreads, const std::function<void(qsizetype)>& work) {
    std::atomic<qsizetype> next{0};
    // A failure on a pool thread (no memory left) ends the handing out of work and reaches the
    // caller once every thread has stopped, as it would have on the calling thread.
    std::mutex failureLock;
    std::exception_ptr failure;
    const auto drain = [&] {
        try {
            for (qsizetype i = next++; i < count; i = next++)
                work(i);
        } catch (...) {
            next = count;
            const std::lock_guard<std::mutex> lock(failureLock);
            if (!failure)
                failure = std::current_exception();
        }
    };
    const int threads = std::clamp(int(std::thread::hardware_concurrency()), 1, std::max(1, maxThreads));
    std::vector<std::thread> pool;
    try {
        for (int t = 1; t < threads && t < count; ++t)
            pool.emplace_back(drain);
    } catch (const std::system_error&) {
        // No further thread to be had: the threads started and the calling thread do the rest.
    }
    drain();
    for (std::thread& t : pool)
        t.join();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace util
