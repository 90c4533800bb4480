#pragma once

// The records of a history folder's index files read on another thread while the folder walk
// runs, so that the history pass that follows the walk finds them read: at 1,000,000 pages the
// reading and taking apart of the two index files is a fifth of a second of the main thread.
// Only the IE3 index files are read ahead (an IE5 index is read in the reader process, whose
// damage the window reports); the records are those HistoryRecords gives, taken once each.

#include "catalogue/HistoryRecordList.h"

#include <QString>

#include <future>
#include <optional>
#include <utility>
#include <vector>

namespace catalogue {

class HistoryReadAhead {
public:
    // Starts reading the index files of `historyFolder` (a Windows path).
    explicit HistoryReadAhead(const QString& historyFolder);
    // Waits for the reading.
    ~HistoryReadAhead();
    HistoryReadAhead(const HistoryReadAhead&) = delete;
    HistoryReadAhead& operator=(const HistoryReadAhead&) = delete;

    // The records HistoryRecords (file) gives, read ahead, when `file` (as historyIndexFiles
    // names it) is one of the files read ahead and not taken yet; nothing otherwise.
    std::optional<HistoryRecordList> take(const QString& file);

private:
    using Read = std::vector<std::pair<QString, HistoryRecordList>>;
    std::future<Read> m_reading;
    std::optional<Read> m_read;
};

} // namespace catalogue
