#pragma once

// Titles of a folder's pages read ahead of their use on a few threads, so that the reads of
// many small files overlap each other and the work that asks for the titles.
//
// The threads read the files in list order; whoever asks for a title that is not read yet
// reads that file itself, so no file is read twice and nobody waits for the threads to get
// there. Each title is handed out once. Costs one 8 KB buffer per thread beside the titles
// read and not yet taken, and per path its packed text and about 20 bytes.
//
// A caller that knows the scan record of a path names it, and the title is found by that
// number in O(1) without hashing the path; the index of the paths themselves is made only when
// a title is first asked for by path alone.

#include "catalogue/FolderState.h"
#include "catalogue/PackedTexts.h"
#include "catalogue/RecordIndex.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace catalogue {

// Titles are read ahead on at most this many threads: enough to keep a disk busy, few enough
// for a machine that does other work meanwhile.
inline constexpr int TitleReadThreads = 4;

class TitleReadAhead {
public:
    // Starts reading the titles of `relativePaths` (relative paths without a leading "\") of
    // the view folder of `folders`, on at most `threads` threads.
    TitleReadAhead(const FolderState& folders, QStringList relativePaths, int threads);
    // The same, with the scan record of each path (`scanRecords[i]` for `relativePaths[i]`).
    TitleReadAhead(const FolderState& folders, QStringList relativePaths, std::vector<int> scanRecords, int threads);
    // Stops the threads after the files they are reading.
    ~TitleReadAhead();
    TitleReadAhead(const TitleReadAhead&) = delete;
    TitleReadAhead& operator=(const TitleReadAhead&) = delete;

    // The title ReadTitle would read for `relativePath` (with or without its leading "\"),
    // waiting for it or reading it here when needed. Nothing when the path is not in the list,
    // its title was taken before, or its file cannot be read. Call from one thread only.
    // `scanRecord`, when known, is the scan record of the path: a record that was not listed
    // with this path is looked up by the path instead.
    std::optional<QString> take(const QString& relativePath, int scanRecord = -1);

    // Once every file has been read, lets the paths of the titles taken go, keeping those still
    // to be taken: take() answers as before, but for a path listed twice, which may then give
    // the title of its other entry (the same file's title). Does nothing while files are
    // still being read; true when done.
    bool dropTaken();

private:
    // Read: the title stands in m_titles; Unreadable: the file could not be read.
    enum State : quint8 { Waiting, Reading, Read, Unreadable, Taken };
    void work();
    // The entry of `relativePath` (without its leading "\"), -1 when it is not listed.
    qsizetype entryOf(QStringView relativePath, int scanRecord);

    QString pathAt(qsizetype entry) const { return m_pathTexts.text(m_paths[size_t(entry)]); }

    const FolderState m_folders; // a copy: the threads never read the caller's state
    // The paths packed (a folder's pages number hundreds of thousands); they do not change
    // once the threads run.
    PackedTexts m_pathTexts;
    std::vector<quint32> m_paths;
    std::vector<qint32> m_entryOfRecord; // -1 for a record not listed
    RecordIndex m_indexOfPath;           // made when a title is first asked for by path alone
    // Per entry its state and its title once read and until taken: a byte and a pointer, as
    // only the titles read and not taken yet need a string.
    std::unique_ptr<std::atomic<quint8>[]> m_states;
    std::unique_ptr<std::unique_ptr<QString>[]> m_titles;
    std::atomic<qsizetype> m_next{0};
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

} // namespace catalogue
