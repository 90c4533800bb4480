#include "catalogue/BrowserCacheFolders.h"

#include "platform/DriveMap.h"
#include "platform/FileSystem.h"
#include "util/Files.h"
#include "util/Paths.h"

#include <QtEndian>

namespace catalogue {

namespace {

// Below a user's local application data: the folders that hold the browsers' profiles.
const char* const WindowsBrowserRoots[] = {
    "Mozilla\\Firefox\\Profiles",
    "Google\\Chrome\\User Data",
    "Microsoft\\Edge\\User Data",
    "BraveSoftware\\Brave-Browser\\User Data",
    "Vivaldi\\User Data",
    "Chromium\\User Data",
    "Opera Software",
};

// Below the home folder (and below the Snap and Flatpak homes' cache folders).
const char* const LinuxCacheRoots[] = {
    "mozilla\\firefox", "chromium", "google-chrome", "microsoft-edge", "BraveSoftware", "vivaldi", "opera",
};

// The entries of a cache as its folder tells them without reading them: Firefox's entry files,
// the Simple cache's "_0" files, the entry count in the blockfile index's header.
qint64 entriesOf(const BrowserCacheFolder& cache) {
    switch (cache.kind) {
    case BrowserCacheKind::Firefox:
        return platform::findFiles(util::JoinPath(cache.folder, QStringLiteral("entries\\*.*"))).size();
    case BrowserCacheKind::ChromiumSimple:
        return platform::findFiles(util::JoinPath(cache.folder, QStringLiteral("*_0"))).size();
    case BrowserCacheKind::ChromiumBlockfile: {
        const QByteArray head =
            platform::readFileHead(util::JoinPath(cache.folder, QStringLiteral("index")), 12).value_or(QByteArray());
        return head.size() == 12 ? qint64(qFromLittleEndian<quint32>(head.constData() + 8)) : 0;
    }
    }
    return 0;
}

void addCachesBelow(const QString& root, QList<FoundBrowserCache>& found) {
    if (!util::FolderExists(root))
        return;
    for (const BrowserCacheFolder& cache : findBrowserCaches(root)) {
        const bool known = std::any_of(found.cbegin(), found.cend(), [&](const FoundBrowserCache& f) {
            return f.cache.folder.compare(cache.folder, Qt::CaseInsensitive) == 0;
        });
        if (!known)
            found.append({cache, entriesOf(cache)});
    }
}

} // namespace

QList<FoundBrowserCache> findWindowsBrowserCaches() {
    static const std::pair<const char*, const char*> layouts[] = {
        {"Users", "AppData\\Local"},
        {"Documents and Settings", "Local Settings\\Application Data"},
    };
    QList<FoundBrowserCache> found;
    for (const QChar letter : platform::mappedDrives()) {
        for (const auto& [users, local] : layouts) {
            const QString root = QString(letter) + QStringLiteral(":\\") + QLatin1String(users);
            for (const platform::FindEntry& user : platform::findFiles(util::JoinPath(root, QStringLiteral("*.*")))) {
                if (!user.isFolder() || user.isLink())
                    continue;
                const QString base = util::JoinPath(util::JoinPath(root, user.name), QLatin1String(local));
                for (const char* browser : WindowsBrowserRoots)
                    addCachesBelow(util::JoinPath(base, QLatin1String(browser)), found);
            }
        }
    }
    return found;
}

QList<FoundBrowserCache> findLiveBrowserCaches(const QString& homeFolder) {
    QList<FoundBrowserCache> found;
    QStringList cacheHomes{util::JoinPath(homeFolder, QStringLiteral(".cache"))};
    for (const platform::FindEntry& app :
         platform::findFiles(util::JoinPath(homeFolder, QStringLiteral("snap\\*.*")))) {
        if (app.isFolder())
            cacheHomes.append(
                util::JoinPath(homeFolder, QStringLiteral("snap\\") + app.name + QStringLiteral("\\common\\.cache")));
    }
    for (const platform::FindEntry& app :
         platform::findFiles(util::JoinPath(homeFolder, QStringLiteral(".var\\app\\*.*")))) {
        if (app.isFolder())
            cacheHomes.append(
                util::JoinPath(homeFolder, QStringLiteral(".var\\app\\") + app.name + QStringLiteral("\\cache")));
    }
    for (const QString& cacheHome : cacheHomes) {
        for (const char* browser : LinuxCacheRoots)
            addCachesBelow(util::JoinPath(cacheHome, QLatin1String(browser)), found);
    }
    return found;
}

int largestBrowserCache(const QList<FoundBrowserCache>& caches) {
    int best = -1;
    for (int i = 0; i < caches.size(); ++i) {
        if (best < 0 || caches.at(i).entries > caches.at(best).entries)
            best = i;
    }
    return best;
}

QString liveBrowserCacheQuestion(const QList<FoundBrowserCache>& caches) {
    QString list;
    for (const FoundBrowserCache& c : caches)
        list += QStringLiteral("\n　") + c.cache.folder;
    return QStringLiteral("このコンピューターのブラウザーのキャッシュが見つかりました。") + list +
           QStringLiteral("\n\n最近見たページの一覧になります。表示フォルダーとして使いますか？");
}

} // namespace catalogue
