/*
 * Looks through the mapped drives for the browser folders of each user profile and returns every
 * cache found together with its history folder. findProfileCaches builds candidate paths from two
 * fixed layouts, and looksLikeBrowserCache then decides by content, not by name alone, whether a
 * candidate counts.
 */
#include "catalogue/BrowserFolders.h"

#include "catalogue/Ie5Index.h"
#include "platform/DriveMap.h"
#include "platform/FileSystem.h"
#include "util/Files.h"
#include "util/Paths.h"

namespace catalogue {

bool looksLikeBrowserCache(const QString& folder) {
    // The length is negative for a file that cannot be measured, so this works as an existence
    // test, and an index of zero bytes still counts.
    if (platform::fileLength(util::JoinPath(util::JoinPath(folder, Ie5ContentFolder), Ie5IndexName)) >= 0)
        return true;
    for (const platform::FindEntry& e : platform::findFiles(util::JoinPath(folder, QStringLiteral("cache*")))) {
        if (e.isFolder())
            return true;
    }
    return false;
}

QList<BrowserFolders> findProfileCaches() {
    // Each profile folder with the part below a user's folder that holds the two folders.
    static const std::pair<const char*, const char*> layouts[] = {
        {"WINDOWS\\Profiles", ""},
        {"Documents and Settings", "Local Settings"},
    };
    QList<BrowserFolders> found;
    for (const QChar letter : platform::mappedDrives()) {
        for (const auto& [profiles, below] : layouts) {
            const QString root = QString(letter) + QStringLiteral(":\\") + QLatin1String(profiles);
            for (const platform::FindEntry& user : platform::findFiles(util::JoinPath(root, QStringLiteral("*.*")))) {
                if (!user.isFolder())
                    continue;
                QString base = util::JoinPath(root, user.name);
                // The first layout has an empty lower part, so its base stays root plus user name.
                if (*below)
                    base = util::JoinPath(base, QLatin1String(below));
                const QString cache = util::JoinPath(base, QStringLiteral("Temporary Internet Files"));
                if (!util::FolderExists(cache) || !looksLikeBrowserCache(cache))
                    continue;
                const QString history = util::JoinPath(base, QStringLiteral("History"));
                // A missing history folder does not drop the profile: the cache is still returned,
                // with an empty history.
                found.append({cache, util::FolderExists(history) ? history : QString()});
            }
        }
    }
    return found;
}

} // namespace catalogue
