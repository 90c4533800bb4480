#pragma once

// A number that names one state of a list's content: every list starts with a number of its own
// and takes a new one at each change, while a copy keeps its original's. An index built from a
// list notes the number and is built again when the list no longer has it, so no owner has to
// remember to say that a list changed, nor that another list took its place.

#include <QtGlobal>

#include <atomic>

namespace catalogue {

inline quint64 nextListGeneration() {
    static std::atomic<quint64> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace catalogue
