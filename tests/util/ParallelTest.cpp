#include "util/Parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

using namespace util;

TEST(Parallel, EveryIndexRunsExactlyOnce)
{
    struct Case {
        qsizetype count;
        int threads;
    };
    for (const Case c : {Case{0, 4}, Case{1, 4}, Case{3, 8}, Case{1000, 4}, Case{1000, 1}, Case{5, 0}}) {
        std::vector<std::atomic<int>> runs(static_cast<size_t>(c.count));
        runInParallel(c.count, c.threads, [&](qsizetype i) { ++runs[size_t(i)]; });
        for (qsizetype i = 0; i < c.count; ++i)
            ASSERT_EQ(runs[size_t(i)].load(), 1) << "index " << i << " of " << c.count << " on " << c.threads;
    }
}
