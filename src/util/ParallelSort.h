#pragma once

// Sorting large lists on more than one core with the result of one sequential sort.

#include "util/Parallel.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace util {

// std::stable_sort of `items` by up to four threads: each sorts one run, then neighbouring runs
// are merged, which keeps equal elements in their order exactly as one stable sort does.
// `less` is called from several threads at once and must only read. Short lists are sorted
// on the calling thread alone.
template <typename T, typename Less> void stableSortInParallel(std::vector<T>& items, Less less) {
    constexpr size_t PerWorkerAtLeast = 8192;
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t workers = std::clamp<size_t>(items.size() / PerWorkerAtLeast, 1, std::min<size_t>(4, cores));
    std::vector<size_t> bounds;
    for (size_t w = 0; w <= workers; ++w)
        bounds.push_back(items.size() * w / workers);
    const auto run = [&](size_t w) {
        std::stable_sort(items.begin() + bounds[w], items.begin() + bounds[w + 1], less);
    };
    std::vector<std::thread> threads;
    for (size_t w = 1; w < workers; ++w)
        threads.emplace_back(run, w);
    run(0);
    for (std::thread& t : threads)
        t.join();
    for (size_t width = 1; width < workers; width *= 2)
        for (size_t w = 0; w + width < workers; w += 2 * width)
            std::inplace_merge(items.begin() + bounds[w], items.begin() + bounds[w + width],
                               items.begin() + bounds[std::min(w + 2 * width, workers)], less);
}

// std::sort of `items` by up to `maxThreads` threads, for an order in which no two elements are
// equal (break ties by the elements' original places, say): then any sort gives the same
// result, and one sequential stable sort's. Each thread sorts one run; neighbouring runs are
// merged pairwise into a second buffer, each merge cut into as many pieces as there are threads
// (a piece of the left run and the part of the right run that falls between its ends), so no
// step of the merge waits on one thread. `less` is called from several threads at once and
// must only read. Costs n log n comparisons and one buffer of n elements.
template <typename T, typename Less> void sortInParallel(std::vector<T>& items, Less less, int maxThreads = 8) {
    constexpr size_t PerWorkerAtLeast = 16384;
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t workers = std::clamp<size_t>(items.size() / PerWorkerAtLeast, 1,
                                              std::min<size_t>(size_t(std::max(1, maxThreads)), cores));
    if (workers == 1) {
        std::sort(items.begin(), items.end(), less);
        return;
    }
    std::vector<size_t> bounds;
    for (size_t w = 0; w <= workers; ++w)
        bounds.push_back(items.size() * w / workers);
    runInParallel(qsizetype(workers), int(workers), [&](qsizetype w) {
        std::sort(items.begin() + bounds[size_t(w)], items.begin() + bounds[size_t(w) + 1], less);
    });
    std::vector<T> merged(items.size());
    std::vector<T>* from = &items;
    std::vector<T>* to = &merged;
    while (bounds.size() > 2) {
        // One round: runs 2k and 2k + 1 become one; an odd last run is copied as it is.
        struct Piece {
            size_t leftFrom, leftTo, rightFrom, rightTo, out;
        };
        std::vector<Piece> pieces;
        std::vector<size_t> next;
        for (size_t r = 0; r + 1 < bounds.size(); r += 2) {
            next.push_back(bounds[r]);
            const size_t left = bounds[r];
            const size_t middle = bounds[r + 1];
            const size_t right = r + 2 < bounds.size() ? bounds[r + 2] : middle;
            const size_t cuts = right > middle ? workers : 1;
            const auto rightAt = [&](size_t leftCut) {
                if (leftCut == middle || right == middle)
                    return right;
                if (leftCut == left)
                    return middle;
                return size_t(std::lower_bound(from->begin() + middle, from->begin() + right, (*from)[leftCut], less) -
                              from->begin());
            };
            size_t leftCut = left;
            size_t rightCut = middle;
            for (size_t c = 1; c <= cuts; ++c) {
                const size_t leftEnd = c == cuts ? middle : left + (middle - left) * c / cuts;
                const size_t rightEnd = c == cuts ? right : rightAt(leftEnd);
                pieces.push_back({leftCut, leftEnd, rightCut, rightEnd, leftCut + (rightCut - middle)});
                leftCut = leftEnd;
                rightCut = rightEnd;
            }
        }
        next.push_back(bounds.back());
        runInParallel(qsizetype(pieces.size()), int(workers), [&](qsizetype i) {
            const Piece& p = pieces[size_t(i)];
            std::merge(std::make_move_iterator(from->begin() + p.leftFrom),
                       std::make_move_iterator(from->begin() + p.leftTo),
                       std::make_move_iterator(from->begin() + p.rightFrom),
                       std::make_move_iterator(from->begin() + p.rightTo), to->begin() + p.out, less);
        });
        bounds = std::move(next);
        std::swap(from, to);
    }
    if (from != &items)
        items = std::move(*from);
}

} // namespace util
