/*
 * Checks two ways of spreading indexed work over threads: runInParallel, which has run every index
 * when it returns, and ReadAheadQueue, which makes results ahead of a caller taking them in order.
 * Atomic counters show that no index is skipped or repeated, and an exception thrown by the work
 * must reach the calling thread.
 */
#include "util/Parallel.h"
#include "util/ReadAheadQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <stdexcept>
#include <vector>

using namespace util;

TEST(Parallel, EveryIndexRunsExactlyOnce) {
    struct Case {
        qsizetype count;
        int threads;
    };
    // Covers no work at all, more threads than items, a single thread, and a thread count of 0,
    // which must still run all five.
    for (const Case c : {Case{0, 4}, Case{1, 4}, Case{3, 8}, Case{1000, 4}, Case{1000, 1}, Case{5, 0}}) {
        std::vector<std::atomic<int>> runs(static_cast<size_t>(c.count));
        runInParallel(c.count, c.threads, [&](qsizetype i) { ++runs[size_t(i)]; });
        for (qsizetype i = 0; i < c.count; ++i)
            ASSERT_EQ(runs[size_t(i)].load(), 1) << "index " << i << " of " << c.count << " on " << c.threads;
    }
}

TEST(Parallel, AFailingCallReachesTheCaller) {
    std::atomic<int> calls{0};
    EXPECT_THROW(runInParallel(10000, 4,
                               [&](qsizetype i) {
                                   ++calls;
                                   if (i == 17)
                                       throw std::bad_alloc();
                               }),
                 std::bad_alloc);
    // Index 17 throws, so this expects indexes 0 to 17 to have been started, 18 calls in all.
    EXPECT_GE(calls.load(), 18);
}

TEST(ReadAheadQueue, HandsOutEveryResultInOrderOnce) {
    struct Case {
        qsizetype count;
        int threads;
        qsizetype window;
    };
    for (const Case c :
         {Case{0, 4, 8}, Case{1, 4, 8}, Case{50, 4, 1}, Case{50, 4, 8}, Case{50, 0, 8}, Case{7, 16, 0}}) {
        std::vector<std::atomic<int>> made(static_cast<size_t>(c.count));
        ReadAheadQueue<std::vector<qsizetype>> queue(c.count, c.threads, c.window, [&](qsizetype i) {
            ++made[size_t(i)];
            // Multiples of five give an empty vector, which must be handed out like any other
            // result.
            return std::vector<qsizetype>(size_t(i % 5), i);
        });
        for (qsizetype i = 0; i < c.count; ++i) {
            const std::vector<qsizetype> got = queue.take(i);
            ASSERT_EQ(got, std::vector<qsizetype>(size_t(i % 5), i)) << "index " << i << " of " << c.count;
            ASSERT_EQ(made[size_t(i)].load(), 1) << "index " << i << " of " << c.count;
        }
    }
}

TEST(ReadAheadQueue, StopsEarlyAndPassesOnFailures) {
    std::atomic<int> made{0};
    {
        // The inner block destroys the queue before the counter is read, and the counter outlives
        // the work that raises it.
        ReadAheadQueue<int> queue(1000, 4, 3, [&](qsizetype i) {
            ++made;
            if (i == 1)
                throw std::runtime_error("unreadable");
            return int(i);
        });
        // The last index taken is 2 and the window is 3, so at most pieces 0 to 5 of the 1000 are
        // made.
        EXPECT_EQ(queue.take(0), 0);
        EXPECT_THROW(queue.take(1), std::runtime_error);
        EXPECT_EQ(queue.take(2), 2);
    }
    // The threads never run further ahead than the window of the last piece taken.
    EXPECT_LE(made.load(), 3 + 3);
}
