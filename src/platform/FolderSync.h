#pragma once

// Durability of names in folders. A rename or a new file reaches the disk only once its folder
// is synced: after a power cut a renamed list file could otherwise come back under its
// temporary name, or a backup copy could vanish together with the original it stood in for.
// Every rename and move made through FileSystem.h syncs the folders whose names changed, at
// once; an operation that writes many files into one folder (a save into a destination) opens
// a DeferredFolderSync over that folder so the folder is synced once, at the end.

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace platform {

// One fsync of a folder (a Windows path); false when the folder cannot be opened or synced.
bool syncFolder(const QString& folder);
// The same for a host path ("" for the root).
bool syncHostFolder(const QByteArray& hostFolder);

// Called with the host path of every folder synced, right after its sync (tests watch the
// order of syncs and other changes through it); an empty function stops it.
void setFolderSyncObserver(std::function<void(const QByteArray& hostFolder)> observer);

// Tells that names were added to or removed from `hostFolder`: the folder is synced at once,
// or at the end of the innermost DeferredFolderSync of this thread whose folder holds it.
// True unless an immediate sync failed.
bool folderNamesChanged(const QByteArray& hostFolder);

// While alive on a thread, the syncs that renames into `folder` (a Windows path) or into its
// subfolders would make are gathered; each folder is synced once when it ends (or at
// syncNow). Folders elsewhere are still synced at once.
class DeferredFolderSync {
public:
    explicit DeferredFolderSync(const QString& folder);
    ~DeferredFolderSync();
    DeferredFolderSync(const DeferredFolderSync&) = delete;
    DeferredFolderSync& operator=(const DeferredFolderSync&) = delete;

    // Syncs the folders gathered so far; true when each sync succeeded.
    bool syncNow();

private:
    QByteArray m_root;
    bool m_active = false;
    QList<QByteArray> m_pending;
    DeferredFolderSync* m_outer = nullptr;

    friend bool folderNamesChanged(const QByteArray& hostFolder);
};

} // namespace platform
