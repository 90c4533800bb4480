#include "catalogue/TitleReadAhead.h"

#include "catalogue/TitleReader.h"

#include <algorithm>

namespace catalogue {

TitleReadAhead::TitleReadAhead(const FolderState& folders, QStringList relativePaths, int threads)
    : m_folders(folders), m_entries(new Entry[size_t(relativePaths.size())]) {
    m_paths.reserve(size_t(relativePaths.size()));
    for (QString& path : relativePaths) {
        m_paths.push_back(m_pathTexts.add(path));
        path = QString();
    }
    relativePaths = QStringList();
    // The threads need only the paths: they start before the index that take() uses is made.
    const qsizetype pathCount = qsizetype(m_paths.size());
    const int count = std::clamp(int(std::thread::hardware_concurrency()), 1, std::max(1, threads));
    for (int t = 0; t < count && t < pathCount; ++t)
        m_threads.emplace_back([this] { work(); });
    const auto hashOf = [this](quint32 i) { return m_pathTexts.hash(m_paths[i]); };
    m_indexOfPath.reserve(pathCount, hashOf);
    for (qsizetype i = 0; i < pathCount; ++i) {
        const quint32 offset = m_paths[size_t(i)];
        const std::size_t hash = m_pathTexts.hash(offset);
        // A path listed twice is found at its last place.
        const qsizetype slot =
            m_indexOfPath.find(hash, [&](quint32 other) { return m_pathTexts.equals(m_paths[other], offset); });
        if (slot >= 0)
            m_indexOfPath.replace(slot, quint32(i));
        else
            m_indexOfPath.insert(hash, quint32(i), hashOf);
    }
}

qsizetype TitleReadAhead::indexOfPath(QStringView path) const {
    const qsizetype slot = m_indexOfPath.find(PackedTexts::hashOf(path), [&](quint32 i) {
        return m_pathTexts.equals(m_paths[i], path);
    });
    return slot < 0 ? -1 : qsizetype(m_indexOfPath.at(slot));
}

TitleReadAhead::~TitleReadAhead() {
    m_stop.store(true);
    for (std::thread& t : m_threads)
        t.join();
}

void TitleReadAhead::work() {
    const qsizetype count = qsizetype(m_paths.size());
    for (qsizetype i = m_next++; i < count && !m_stop.load(std::memory_order_relaxed); i = m_next++) {
        Entry& e = m_entries[size_t(i)];
        int state = Waiting;
        if (!e.state.compare_exchange_strong(state, Reading))
            continue; // taken by the caller meanwhile
        e.title = titleOfFile(m_folders, pathAt(i));
        e.state.store(Read, std::memory_order_release);
    }
}

std::optional<QString> TitleReadAhead::take(const QString& relativePath) {
    const QStringView path = relativePath.startsWith(u'\\') ? QStringView(relativePath).mid(1) : QStringView(relativePath);
    const qsizetype i = indexOfPath(path);
    if (i < 0)
        return std::nullopt;
    Entry& e = m_entries[size_t(i)];
    int state = Waiting;
    if (e.state.compare_exchange_strong(state, Taken))
        return titleOfFile(m_folders, pathAt(i));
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
