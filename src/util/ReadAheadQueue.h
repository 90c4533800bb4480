#pragma once

// Results of independent pieces of work made ahead of their use on a few threads and handed
// out in index order, such as the listings of many folders that are then walked one after
// the other: the threads read the next folders while the caller works on the current one.
//
// At most `window` results are made ahead of the one the caller takes next, so the memory
// held stays bounded however many pieces there are. Without a second core the caller makes
// each result itself when it takes it.

#include <QtGlobal>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace util {

template <typename T> class ReadAheadQueue {
public:
    // Starts making `make` (i) for i from 0 to count - 1 on at most `threads` threads.
    ReadAheadQueue(qsizetype count, int threads, qsizetype window, std::function<T(qsizetype)> make)
        : m_make(std::move(make)), m_count(count), m_window(std::max<qsizetype>(1, window)),
          m_slots(size_t(std::max<qsizetype>(0, count))) {
        const int cores = int(std::thread::hardware_concurrency());
        const int workers = cores < 2 ? 0 : std::clamp(threads, 0, cores);
        try {
            for (int t = 0; t < workers && t < count; ++t)
                m_threads.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            // No further thread to be had: take() makes the pieces no thread has started.
        }
    }

    // Stops the threads after the pieces they are making.
    ~ReadAheadQueue() {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        for (std::thread& t : m_threads)
            t.join();
    }

    ReadAheadQueue(const ReadAheadQueue&) = delete;
    ReadAheadQueue& operator=(const ReadAheadQueue&) = delete;

    // The result of piece `index`, waiting for it when it is being made. Taken once each, in
    // ascending order, from one thread. An exception `make` threw for it is thrown here.
    T take(qsizetype index) {
        std::unique_lock lock(m_mutex);
        m_taken = std::max(m_taken, index + 1);
        m_changed.notify_all();
        Slot& slot = m_slots[size_t(index)];
        if (!slot.started) {
            // Not started yet (no threads, or they are busy with earlier pieces): made here.
            slot.started = true;
            lock.unlock();
            return m_make(index);
        }
        m_changed.wait(lock, [&] { return slot.done; });
        if (slot.error)
            std::rethrow_exception(slot.error);
        T result = std::move(*slot.result);
        slot.result.reset();
        return result;
    }

private:
    struct Slot {
        bool started = false;
        bool done = false;
        std::optional<T> result;
        std::exception_ptr error;
    };

    void work() {
        std::unique_lock lock(m_mutex);
        while (true) {
            m_changed.wait(lock, [&] { return m_stop || m_next >= m_count || m_next < m_taken + m_window; });
            if (m_stop || m_next >= m_count)
                return;
            const qsizetype index = m_next++;
            Slot& slot = m_slots[size_t(index)];
            if (slot.started)
                continue; // the caller took it before a thread got there
            slot.started = true;
            lock.unlock();
            std::optional<T> result;
            std::exception_ptr error;
            try {
                result.emplace(m_make(index));
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            slot.result = std::move(result);
            slot.error = error;
            slot.done = true;
            m_changed.notify_all();
        }
    }

    const std::function<T(qsizetype)> m_make;
    const qsizetype m_count;
    const qsizetype m_window;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Slot> m_slots;
    qsizetype m_next = 0;  // the next piece a thread starts
    qsizetype m_taken = 0; // pieces below this one have been asked for
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

} // namespace util
