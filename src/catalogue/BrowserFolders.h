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
    QString cache;       // Windows form
    QString history;     // empty when the profile has no History folder
    int pageRecords = 0; // records of pages in the cache's index files (pageRecordsOf)
};

// True when `folder` holds "Content.IE5\index.dat" or a subfolder whose name begins with
// "cache".
bool looksLikeBrowserCache(const QString& folder);

// The profile caches on every mapped drive, drive by drive, users in the order listed, each with
// the number of its page records. One listing per profile folder and drive.
QList<BrowserFolders> findProfileCaches();

// The records of the index files of the cache `folder` that name a page file (".htm", ".html",
// ".shtml"): those of "Content.IE5\index.dat" (read in the reader process) and of the "MM*.DAT"
// files of its "cache*" subfolders. The pages themselves are not walked.
int pageRecordsOf(const QString& folder);

// The cache a first start takes as its view folder: the one with the most page records, the
// first of those on a tie; -1 when `caches` is empty.
int fullestCache(const QList<BrowserFolders>& caches);

} // namespace catalogue
