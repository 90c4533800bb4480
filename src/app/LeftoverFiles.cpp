#include "app/LeftoverFiles.h"

#include "pageops/TemporaryPageNote.h"
#include "platform/FileSystem.h"

#include <QSet>

namespace app {

int removeLeftoverFiles(const QString& programFolder, const QString& tempFolder, const QStringList& folders) {
    int removed = pageops::TemporaryPageNote::removeLeftovers(programFolder);
    QSet<QString> seen;
    QStringList all{programFolder, tempFolder};
    all += folders;
    for (const QString& folder : std::as_const(all)) {
        if (folder.isEmpty() || seen.contains(folder.toLower()))
            continue;
        seen.insert(folder.toLower());
        // Writes also go one level down: cache subfolders, image subfolders of a backup.
        removed += platform::removeAtomicWriteTemps(folder, 1);
    }
    return removed;
}

} // namespace app
