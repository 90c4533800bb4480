#include "util/Parallel.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace util {

void runInParallel(qsizetype count, int maxThreads, const std::function<void(qsizetype)>& work) {
    std::atomic<qsizetype> next{0};
    const auto drain = [&] {
        for (qsizetype i = next++; i < count; i = next++)
            work(i);
    };
    const int threads = std::clamp(int(std::thread::hardware_concurrency()), 1, std::max(1, maxThreads));
    std::vector<std::thread> pool;
    for (int t = 1; t < threads && t < count; ++t)
        pool.emplace_back(drain);
    drain();
    for (std::thread& t : pool)
        t.join();
}

} // namespace util
