/*
 * Reads page titles on worker threads while one caller collects them. The threads draw entries
 * from a shared counter, and an atomic state per entry settles whether a thread or the caller
 * reads the file: an entry goes from Waiting through Reading to Read or Unreadable and then Taken,
 * or straight from Waiting to Taken. A title is published by the release store of its state and
 * seen through an acquire load. The paths are packed before the threads start and replaced only
 * after they are joined, so they need no lock.
 */
#include "catalogue/TitleReadAhead.h"

#include "catalogue/TitleReader.h"

#include <algorithm>
#include <new>
#include <system_error>

namespace catalogue {

// With no scan records the record table stays empty, and each lookup goes by path.
TitleReadAhead::TitleReadAhead(const FolderState& folders, QStringList relativePaths, int threads)
    : TitleReadAhead(folders, std::move(relativePaths), {}, threads) {}

TitleReadAhead::TitleReadAhead(const FolderState& folders, QStringList relativePaths, std::vector<int> scanRecords,
                               int threads)
    : m_folders(folders), m_states(new std::atomic<quint8>[size_t(relativePaths.size())]),
      m_titles(new std::unique_ptr<QString>[size_t(relativePaths.size())]) {
    // Relaxed order is enough here, as no thread runs yet and starting one makes the earlier
    // writes visible to it.
    for (qsizetype i = 0; i < relativePaths.size(); ++i)
        m_states[size_t(i)].store(Waiting, std::memory_order_relaxed);
    m_paths.reserve(size_t(relativePaths.size()));
    for (QString& path : relativePaths) {
        m_paths.push_back(m_pathTexts.add(path));
        path = QString();
    }
    relativePaths = QStringList();
    const qsizetype pathCount = qsizetype(m_paths.size());
    // Paths beyond the end of scanRecords can be found by path only, and surplus scan records are
    // ignored.
    const qsizetype listed = std::min<qsizetype>(pathCount, qsizetype(scanRecords.size()));
    int last = -1;
    for (qsizetype i = 0; i < listed; ++i)
        last = std::max(last, scanRecords[size_t(i)]);
    // Turns the list round, from record to entry: scan records {4, -1, 2} give {-1, -1, 2, -1, 0}.
    // If a record is named twice, the later entry stands.
    m_entryOfRecord.assign(size_t(last + 1), -1);
    for (qsizetype i = 0; i < listed; ++i) {
        if (scanRecords[size_t(i)] >= 0)
            m_entryOfRecord[size_t(scanRecords[size_t(i)])] = qint32(i);
    }
    // The threads start last, once nothing here can fail any more.
    const int count = std::clamp(int(std::thread::hardware_concurrency()), 1, std::max(1, threads));
    // At least one thread is allowed even if hardware_concurrency() returns 0 or `threads` is
    // below 1, but no more are started than there are paths, so an empty list starts none.
    try {
        for (int t = 0; t < count && t < pathCount; ++t)
            m_threads.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
        // No further thread to be had: the titles not read ahead are read when asked for.
    }
}

// The stop flag is looked at before each file, so joining waits for at most the file each thread
// has in hand. The threads use the members and must end before those are destroyed.
TitleReadAhead::~TitleReadAhead() {
    m_stop.store(true);
    for (std::thread& t : m_threads)
        t.join();
}

void TitleReadAhead::work() {
    const qsizetype count = qsizetype(m_paths.size());
    // The increment gives each thread an index of its own. The counter may run past the end of the
    // list, which only ends the loops.
    for (qsizetype i = m_next++; i < count && !m_stop.load(std::memory_order_relaxed); i = m_next++) {
        std::atomic<quint8>& state = m_states[size_t(i)];
        quint8 waiting = Waiting;
        // Only one side can move the entry out of Waiting, so the caller and a thread never both
        // read it.
        if (!state.compare_exchange_strong(waiting, Reading))
            continue; // taken by the caller meanwhile
        std::optional<QString> title;
        try {
            title = titleOfFile(m_folders, pathAt(i));
            if (title)
                m_titles[size_t(i)] = std::make_unique<QString>(std::move(*title));
        } catch (const std::bad_alloc&) {
            // No memory for this title now: the caller reads the file itself when it asks.
            title.reset();
        }
        // The optional still holds a value after its string was moved out, so it still tells
        // whether the title was read. The release order makes the pointer written above visible to
        // whoever loads this state with acquire.
        state.store(title ? Read : Unreadable, std::memory_order_release);
    }
}

// Must not run at the same time as take(), since it exchanges the arrays that take() works on.
bool TitleReadAhead::dropTaken() {
    const qsizetype count = qsizetype(m_paths.size());
    for (qsizetype i = 0; i < count; ++i) {
        const quint8 state = m_states[size_t(i)].load(std::memory_order_acquire);
        if (state == Waiting || state == Reading)
            return false;
    }
    // Every entry is read or taken: the threads have nothing left and end at once.
    for (std::thread& t : m_threads)
        t.join();
    m_threads.clear();
    // Maps old entries to new ones: states Taken, Read, Taken, Unreadable give {-1, 0, -1, 1} and
    // two entries kept. Order is preserved, so the pushes into paths below land at the same
    // numbers.
    std::vector<qint32> kept(m_paths.size(), -1);
    qsizetype keep = 0;
    for (qsizetype i = 0; i < count; ++i)
        if (m_states[size_t(i)].load(std::memory_order_relaxed) != Taken)
            kept[size_t(i)] = qint32(keep++);
    PackedTexts pathTexts;
    std::vector<quint32> paths;
    paths.reserve(size_t(keep));
    std::unique_ptr<std::atomic<quint8>[]> states(new std::atomic<quint8>[size_t(keep)]);
    std::unique_ptr<std::unique_ptr<QString>[]> titles(new std::unique_ptr<QString>[size_t(keep)]);
    for (qsizetype i = 0; i < count; ++i) {
        const qint32 to = kept[size_t(i)];
        if (to < 0)
            continue;
        paths.push_back(pathTexts.add(pathAt(i)));
        states[size_t(to)].store(m_states[size_t(i)].load(std::memory_order_relaxed), std::memory_order_relaxed);
        titles[size_t(to)] = std::move(m_titles[size_t(i)]);
    }
    // Records of dropped entries become -1, so a later question for them falls back to the path.
    for (qint32& entry : m_entryOfRecord)
        entry = entry >= 0 ? kept[size_t(entry)] : -1;
    m_pathTexts = std::move(pathTexts);
    m_paths = std::move(paths);
    m_states = std::move(states);
    m_titles = std::move(titles);
    m_indexOfPath.clear(); // made again over the paths kept when asked for by path
    m_next.store(keep);
    return true;
}

qsizetype TitleReadAhead::entryOf(QStringView relativePath, int scanRecord) {
    if (scanRecord >= 0 && size_t(scanRecord) < m_entryOfRecord.size()) {
        const qsizetype entry = m_entryOfRecord[size_t(scanRecord)];
        if (entry >= 0 && m_pathTexts.equals(m_paths[size_t(entry)], relativePath))
            return entry;
    }
    // An empty index beside a non-empty list means it has not been made yet. Only the calling side
    // uses it, so making it here does not disturb the threads.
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
    const qsizetype slot = m_indexOfPath.find(PackedTexts::hashOf(relativePath),
                                              [&](quint32 i) { return m_pathTexts.equals(m_paths[i], relativePath); });
    return slot < 0 ? -1 : qsizetype(m_indexOfPath.at(slot));
}

std::optional<QString> TitleReadAhead::take(const QString& relativePath, int scanRecord) {
    const qsizetype entry = entryOf(
        relativePath.startsWith(u'\\') ? QStringView(relativePath).mid(1) : QStringView(relativePath), scanRecord);
    if (entry < 0)
        return std::nullopt;
    std::atomic<quint8>& state = m_states[size_t(entry)];
    quint8 now = Waiting;
    // No thread has begun this file, so it is claimed and read here; if that fails, the entry
    // stays Taken and is not tried again. When the exchange fails, `now` receives the state found
    // instead.
    if (state.compare_exchange_strong(now, Taken))
        return titleOfFile(m_folders, pathAt(entry));
    // A thread is in the middle of this file, so the wait lasts for that one read at most.
    while (now == Reading) {
        std::this_thread::yield();
        now = state.load(std::memory_order_acquire);
    }
    if (now == Taken)
        return std::nullopt;
    // Relaxed order will do, because the threads touch an entry only when they find it Waiting.
    state.store(Taken, std::memory_order_relaxed);
    if (now == Unreadable)
        return std::nullopt;
    // Moving the pointer out leaves null in the array, so the string object is freed on return.
    const std::unique_ptr<QString> title = std::move(m_titles[size_t(entry)]);
    return std::move(*title);
}

} // namespace catalogue
