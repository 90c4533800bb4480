#pragma once

// Where the caches of a Windows disk live. Besides WINDIR's "Temporary Internet Files" and
// "History", a disk used with user profiles keeps one cache and one history per user:
//
//   X:\WINDOWS\Profiles\<user>\Temporary Internet Files, ...\History             (Windows 9x)
//   X:\Documents and Settings\<user>\Local Settings\Temporary Internet Files, ...\History
//                                                                                 (2000 / XP)
//
// A folder counts as a cache when it holds "Content.IE5\index.dat" or a "cache*" subfolder.

#include <QList>
#include <QString>

namespace catalogue {

struct BrowserFolders {
    QString cache;   // Windows form
    QString history; // empty when the profile has no History folder
};

// True when `folder` holds "Content.IE5\index.dat" or a subfolder whose name begins with
// "cache".
bool looksLikeBrowserCache(const QString& folder);

// The profile caches on every mapped drive, drive by drive, users in the order listed. One
// listing per profile folder and drive.
QList<BrowserFolders> findProfileCaches();

} // namespace catalogue
