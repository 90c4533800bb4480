#pragma once

// Where the disk caches of today's browsers live, for the offers of a first start.
//
// On a Windows disk (every mapped drive), below each user's folder:
//   Users\<u>\AppData\Local\...                                      (Vista and later)
//   Documents and Settings\<u>\Local Settings\Application Data\...   (2000 / XP)
// the profiles of Firefox ("Mozilla\Firefox\Profiles\<p>\cache2"), Chrome, Edge, Brave,
// Vivaldi, Chromium ("...\User Data\<profile>\Cache" or "...\Cache\Cache_Data") and Opera
// ("Opera Software\Opera Stable\Cache"). These are the user's old disks and are offered as the
// IE caches are.
//
// On this machine, the user's own live caches: "~/.cache/mozilla/firefox/<p>/cache2",
// "~/.cache/chromium", "~/.cache/google-chrome", "~/.cache/microsoft-edge",
// "~/.cache/BraveSoftware", "~/.cache/vivaldi", "~/.cache/opera", and the same below the Snap
// ("~/snap/<app>/common/.cache") and Flatpak ("~/.var/app/<id>/cache") homes. They show what
// the user browsed lately, so they are offered only after asking.

#include "catalogue/BrowserCache.h"

#include <QList>
#include <QString>

namespace catalogue {

struct FoundBrowserCache {
    BrowserCacheFolder cache;
    qint64 entries = 0; // its entries as its folder tells them (no entry is read): a measure of its size
};

// The caches on the Windows disks of every mapped drive, drive by drive, users in the order
// listed.
QList<FoundBrowserCache> findWindowsBrowserCaches();

// The caches of this machine's user below `homeFolder` (Windows form of the home folder).
QList<FoundBrowserCache> findLiveBrowserCaches(const QString& homeFolder);

// The one with the most entries, the first on a tie; -1 when there is none.
int largestBrowserCache(const QList<FoundBrowserCache>& caches);

// The question asked before the live caches are offered.
QString liveBrowserCacheQuestion(const QList<FoundBrowserCache>& caches);

} // namespace catalogue
