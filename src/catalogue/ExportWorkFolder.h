#pragma once

// The throw-away program folder of one `quilb export`: "export-<pid>-<n>" in the user's cache
// folder ($XDG_CACHE_HOME/quilb, normally ~/.cache/quilb), removed when the export ends. A lock
// file beside it ("export-<pid>-<n>.lock") is taken before the folder is made and let go only
// after it is removed, so a folder whose lock is free belongs to an export that is gone: such
// leftovers of a killed export are removed by the next one, while the folder of an export that
// still runs (its lock held by a live process) is never touched.

#include <QLockFile>
#include <QString>

#include <memory>

namespace catalogue {

class ExportWorkFolder {
public:
    // Makes the folder under `base` (created when missing) after removing the leftovers there.
    explicit ExportWorkFolder(const QString& base = defaultBase());
    ~ExportWorkFolder();
    ExportWorkFolder(const ExportWorkFolder&) = delete;
    ExportWorkFolder& operator=(const ExportWorkFolder&) = delete;

    bool isValid() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }

    // $XDG_CACHE_HOME/quilb when XDG_CACHE_HOME is an absolute path, else ~/.cache/quilb.
    static QString defaultBase();
    // Removes every export folder under `base` whose lock no live process holds; returns how
    // many were removed.
    static int removeLeftovers(const QString& base);

private:
    std::unique_ptr<QLockFile> m_lock;
    QString m_path;
};

} // namespace catalogue
