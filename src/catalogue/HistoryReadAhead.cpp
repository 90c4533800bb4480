#include "catalogue/HistoryReadAhead.h"

#include "catalogue/CacheIndexReader.h"
#include "catalogue/Ie5Index.h"
#include "util/Paths.h"

#include <new>
#include <system_error>

namespace catalogue {

namespace {

std::vector<std::pair<QString, HistoryRecordList>> readIndexFiles(const QString& historyFolder) {
    std::vector<std::pair<QString, HistoryRecordList>> read;
    for (const QString& file : historyIndexFiles(historyFolder)) {
        if (util::FileNameOf(file).compare(Ie5IndexName, Qt::CaseInsensitive) != 0)
            read.emplace_back(file, HistoryRecords(file, nullptr));
    }
    return read;
}

} // namespace

HistoryReadAhead::HistoryReadAhead(const QString& historyFolder) {
    try {
        m_reading = std::async(std::launch::async, readIndexFiles, historyFolder);
    } catch (const std::system_error&) {
        // No thread to be had: the history pass reads the files itself.
    }
}

HistoryReadAhead::~HistoryReadAhead() {
    if (m_reading.valid())
        m_reading.wait();
}

std::optional<HistoryRecordList> HistoryReadAhead::take(const QString& file) {
    if (m_reading.valid()) {
        try {
            m_read = m_reading.get();
        } catch (const std::bad_alloc&) {
            // No room on the reading thread: the caller reads the files itself.
        }
    }
    if (!m_read)
        return std::nullopt;
    for (auto& [path, records] : *m_read) {
        if (path == file) {
            HistoryRecordList taken = std::move(records);
            path.clear(); // taken once
            return taken;
        }
    }
    return std::nullopt;
}

} // namespace catalogue
