#include "catalogue/TitleReadAhead.h"

#include "catalogue/TitleReader.h"

#include <algorithm>

namespace catalogue {

TitleReadAhead::TitleReadAhead(const FolderState& folders, QStringList relativePaths, int threads)
    : m_folders(folders), m_paths(std::move(relativePaths)), m_entries(new Entry[size_t(m_paths.size())]) {
    // The threads need only the paths: they start before the index that take() uses is made.
    const int count = std::clamp(int(std::thread::hardware_concurrency()), 1, std::max(1, threads));
    for (int t = 0; t < count && t < m_paths.size(); ++t)
        m_threads.emplace_back([this] { work(); });
    m_indexOfPath.reserve(m_paths.size());
    for (qsizetype i = 0; i < m_paths.size(); ++i)
        m_indexOfPath.insert(m_paths.at(i), i);
}

TitleReadAhead::~TitleReadAhead() {
    m_stop.store(true);
    for (std::thread& t : m_threads)
        t.join();
}

void TitleReadAhead::work() {
    const qsizetype count = m_paths.size();
    for (qsizetype i = m_next++; i < count && !m_stop.load(std::memory_order_relaxed); i = m_next++) {
        Entry& e = m_entries[size_t(i)];
        int state = Waiting;
        if (!e.state.compare_exchange_strong(state, Reading))
            continue; // taken by the caller meanwhile
        e.title = titleOfFile(m_folders, m_paths.at(i));
        e.state.store(Read, std::memory_order_release);
    }
}

std::optional<QString> TitleReadAhead::take(const QString& relativePath) {
    const auto it = m_indexOfPath.constFind(relativePath.startsWith(u'\\') ? relativePath.mid(1) : relativePath);
    if (it == m_indexOfPath.cend())
        return std::nullopt;
    Entry& e = m_entries[size_t(*it)];
    int state = Waiting;
    if (e.state.compare_exchange_strong(state, Taken))
        return titleOfFile(m_folders, m_paths.at(*it));
    while (state == Reading) {
        std::this_thread::yield();
        state = e.state.load(std::memory_order_acquire);
    }
    if (state != Read)
        return std::nullopt;
    e.state.store(Taken, std::memory_order_relaxed);
    std::optional<QString> title = std::move(e.title);
    e.title.reset();
    return title;
}

} // namespace catalogue
