#pragma once

// A bounded pool for independent pieces of work, such as reading many small files whose
// results the caller then takes in list order.

#include <QtGlobal>

#include <functional>

namespace util {

// Runs `work` (i) for every i from 0 to count - 1, on at most `maxThreads` threads (the calling
// thread is one of them, and the only one when the machine has one core or count is 1), and
// returns when every call has returned. Calls for different i may run at the same time, so
// each writes only its own result. An exception from one call stops the calls not yet begun
// and is raised again here once the others have returned.
void runInParallel(qsizetype count, int maxThreads, const std::function<void(qsizetype)>& work);

} // namespace util
