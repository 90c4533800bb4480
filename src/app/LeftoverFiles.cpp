#include "app/LeftoverFiles.h"

#include "pageops/TemporaryPageNote.h"
#include "platform/FileSystem.h"

#include <QSet>

namespace app {

int removeLeftoverFiles(const QString& programFolder, const QString& tempFolder, const QStringList& folders) {
    const int removed = pageops::TemporaryPageNote::removeLeftovers(programFolder);
    return removed + removeLeftoverTemps(findLeftoverTemps(programFolder, tempFolder, folders));
}

QStringList findLeftoverTemps(const QString& programFolder, const QString& tempFolder, const QStringList& folders) {
    QSet<QString> seen;
    QStringList all{programFolder, tempFolder};
    all += folders;
    QStringList temps;
    for (const QString& folder : std::as_const(all)) {
        if (folder.isEmpty() || seen.contains(folder.toLower()))
            continue;
        seen.insert(folder.toLower());
        // Writes also go one level down: cache subfolders, image subfolders of a backup.
        temps += platform::findAtomicWriteTemps(folder, 1);
    }
    // A folder named and also below another one named (the program folder's TEMP) is read twice.
    temps.removeDuplicates();
    return temps;
}

int removeLeftoverTemps(const QStringList& temps) {
    int removed = 0;
    for (const QString& path : temps) {
        if (platform::deleteFile(path))
            ++removed;
    }
    return removed;
}

} // namespace app
