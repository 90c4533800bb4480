#include "catalogue/TitleReadAhead.h"

#include "catalogue/TitleReader.h"
#include "util/Parallel.h"

#include <algorithm>

namespace catalogue {

TitleReadAhead::TitleReadAhead(const FolderState& folders, QStringList relativePaths, int threads)
    : TitleReadAhead(folders, std::move(relativePaths), {}, threads) {}

TitleReadAhead::TitleReadAhead(const FolderState& folders, QStringList relativePaths, std::vector<int> scanRecords,
                               int threads)
    : m_folders(folders), m_entries(new Entry[size_t(relativePaths.size())]) {
    m_paths.reserve(size_t(relativePaths.size()));
    for (QString& path : relativePaths) {
        m_paths.push_back(m_pathTexts.add(path));
        path = QString();
    }
    relativePaths = QStringList();
    const qsizetype pathCount = qsizetype(m_paths.size());
    // The threads need only the paths: they start before the numbers that take() uses are set.
    const int count = std::clamp(int(std::thread::hardware_concurrency()), 1, std::max(1, threads));
    for (int t = 0; t < count && t < pathCount; ++t)
        m_threads.emplace_back([this] { work(); });
    const qsizetype listed = std::min<qsizetype>(pathCount, qsizetype(scanRecords.size()));
    int last = -1;
    for (qsizetype i = 0; i < listed; ++i)
        last = std::max(last, scanRecords[size_t(i)]);
    m_entryOfRecord.assign(size_t(last + 1), -1);
    for (qsizetype i = 0; i < listed; ++i) {
        if (scanRecords[size_t(i)] >= 0)
            m_entryOfRecord[size_t(scanRecords[size_t(i)])] = i;
    }
}

TitleReadAhead::~TitleReadAhead() {
    m_stop.store(true);
    for (std::thread& t : m_threads)
        t.join();
}

void TitleReadAhead::work() {
    const qsizetype count = qsizetype(m_paths.size());
    for (qsizetype i = m_next++; i < count && !m_stop.load(std::memory_order_relaxed); i = m_next++)
        readEntry(i);
}

void TitleReadAhead::readEntry(qsizetype entry) {
    Entry& e = m_entries[size_t(entry)];
    int state = Waiting;
    if (!e.state.compare_exchange_strong(state, Reading))
        return; // taken by the caller, or begun by another thread, meanwhile
    e.title = titleOfFile(m_folders, pathAt(entry));
    e.state.store(Read, std::memory_order_release);
}

void TitleReadAhead::readNow(std::span<const int> scanRecords, int threads) {
    std::vector<qsizetype> waiting;
    for (const int record : scanRecords) {
        if (record < 0 || size_t(record) >= m_entryOfRecord.size())
            continue;
        const qsizetype entry = m_entryOfRecord[size_t(record)];
        if (entry >= 0 && m_entries[size_t(entry)].state.load(std::memory_order_relaxed) == Waiting)
            waiting.push_back(entry);
    }
    if (waiting.empty())
        return;
    util::runInParallel(qsizetype(waiting.size()), threads, [&](qsizetype i) { readEntry(waiting[size_t(i)]); });
}

qsizetype TitleReadAhead::entryOf(QStringView relativePath, int scanRecord) {
    if (scanRecord >= 0 && size_t(scanRecord) < m_entryOfRecord.size()) {
        const qsizetype entry = m_entryOfRecord[size_t(scanRecord)];
        if (entry >= 0 && m_pathTexts.equals(m_paths[size_t(entry)], relativePath))
            return entry;
    }
    if (m_indexOfPath.size() == 0 && !m_paths.empty()) {
        const auto hashOf = [this](quint32 i) { return m_pathTexts.hash(m_paths[i]); };
        m_indexOfPath.reserve(qsizetype(m_paths.size()), hashOf);
        for (size_t i = 0; i < m_paths.size(); ++i) {
            const quint32 path = m_paths[i];
            const std::size_t hash = m_pathTexts.hash(path);
            // A path listed twice is found at its last place.
            const qsizetype slot =
                m_indexOfPath.find(hash, [&](quint32 other) { return m_pathTexts.equals(m_paths[other], path); });
            if (slot >= 0)
                m_indexOfPath.replace(slot, quint32(i));
            else
                m_indexOfPath.insert(hash, quint32(i), hashOf);
        }
    }
    const qsizetype slot = m_indexOfPath.find(
        PackedTexts::hashOf(relativePath), [&](quint32 i) { return m_pathTexts.equals(m_paths[i], relativePath); });
    return slot < 0 ? -1 : qsizetype(m_indexOfPath.at(slot));
}

std::optional<QString> TitleReadAhead::take(const QString& relativePath, int scanRecord) {
    const qsizetype entry =
        entryOf(relativePath.startsWith(u'\\') ? QStringView(relativePath).mid(1) : QStringView(relativePath), scanRecord);
    if (entry < 0)
        return std::nullopt;
    Entry& e = m_entries[size_t(entry)];
    int state = Waiting;
    if (e.state.compare_exchange_strong(state, Taken))
        return titleOfFile(m_folders, pathAt(entry));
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
