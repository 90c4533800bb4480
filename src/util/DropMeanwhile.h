#pragma once

// Letting a large structure go (hundreds of thousands of small blocks) takes a while: it can be
// done on another thread while the caller goes on, and the room it held given back to the
// system there.

#include "platform/Memory.h"

#include <future>
#include <memory>
#include <system_error>

namespace util {

// Lets `what` go on another thread; the future is ready once it has gone. Without a thread to
// be had it goes at once, on the calling thread, and the future is empty.
template <typename T> std::future<void> dropMeanwhile(std::unique_ptr<T> what) {
    try {
        return std::async(std::launch::async, [what = std::move(what)]() mutable {
            what.reset();
            platform::returnFreeMemory();
        });
    } catch (const std::system_error&) {
        return {}; // `what` went with the task that could not start
    }
}

} // namespace util
