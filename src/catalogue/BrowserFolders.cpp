#include "catalogue/BrowserFolders.h"

#include "catalogue/CacheIndexReader.h"
#include "catalogue/FolderScanner.h"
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
                if (*below)
                    base = util::JoinPath(base, QLatin1String(below));
                const QString cache = util::JoinPath(base, QStringLiteral("Temporary Internet Files"));
                if (!util::FolderExists(cache) || !looksLikeBrowserCache(cache))
                    continue;
                const QString history = util::JoinPath(base, QStringLiteral("History"));
                found.append({cache, util::FolderExists(history) ? history : QString(), pageRecordsOf(cache)});
            }
        }
    }
    return found;
}

int pageRecordsOf(const QString& folder) {
    int pages = 0;
    const QString ie5 = util::JoinPath(util::JoinPath(folder, Ie5ContentFolder), Ie5IndexName);
    if (platform::fileLength(ie5) >= 0) {
        for (const Ie5Record& r : readIe5Index(ie5).records) {
            if (isPageFileName(r.fileName))
                ++pages;
        }
    }
    for (const platform::FindEntry& e : platform::findFiles(util::JoinPath(folder, QStringLiteral("cache*")))) {
        if (!e.isFolder())
            continue;
        for (const CacheIndexFiles::File& f : readCacheIndexFiles(util::JoinPath(folder, e.name)).files) {
            for (const CacheIndexEntry& entry : f.entries.value_or(QList<CacheIndexEntry>())) {
                if (isPageFileName(entry.path))
                    ++pages;
            }
        }
    }
    return pages;
}

int fullestCache(const QList<BrowserFolders>& caches) {
    int best = -1;
    for (int i = 0; i < caches.size(); ++i) {
        if (best < 0 || caches.at(i).pageRecords > caches.at(best).pageRecords)
            best = i;
    }
    return best;
}

} // namespace catalogue
