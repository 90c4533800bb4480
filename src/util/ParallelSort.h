#pragma once

// Sorting large lists on more than one core with the result of one sequential sort.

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

} // namespace util
