/*
 * Syncs folders to disk after their names change, at once or gathered by a scope. Live
 * DeferredFolderSync objects form a per-thread chain from the innermost outwards;
 * folderNamesChanged walks it and leaves the folder with the first active scope that holds it,
 * else syncs immediately. Scopes must end in reverse order of creation, on the thread that made
 * them, because each destructor restores its predecessor.
 */
#include "platform/FolderSync.h"

#include "platform/FileSystem.h"
#include "platform/TextCodec.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

thread_local DeferredFolderSync* t_innermost = nullptr;

std::function<void(const QByteArray&)>& observer() {
    static std::function<void(const QByteArray&)> f;
    return f;
}

bool holds(const QByteArray& root, const QByteArray& folder) {
    if (root.isEmpty())
        return true;
    // The slash test keeps "/a/b" from holding "/a/bc"; at() stays in range because a folder that
    // starts with root and differs from it is longer.
    return folder == root || (folder.startsWith(root) && folder.at(root.size()) == '/');
}

} // namespace

bool syncHostFolder(const QByteArray& hostFolder) {
    const int fd = ::open(hostFolder.isEmpty() ? "/" : hostFolder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int rc;
    do {
        rc = ::fsync(fd);
    } while (rc != 0 && errno == EINTR);
    ::close(fd);
    if (rc == 0 && observer())
        observer()(hostFolder);
    return rc == 0;
}

void setFolderSyncObserver(std::function<void(const QByteArray& hostFolder)> f) {
    observer() = std::move(f);
}

bool syncFolder(const QString& folder) {
    const QString host = hostPath(folder);
    if (host.isEmpty())
        return false;
    return syncHostFolder(host == u"/" ? QByteArray() : encode(host, Encoding::Utf8));
}

bool folderNamesChanged(const QByteArray& hostFolder) {
    for (DeferredFolderSync* scope = t_innermost; scope; scope = scope->m_outer) {
        if (scope->m_active && holds(scope->m_root, hostFolder)) {
            if (!scope->m_pending.contains(hostFolder))
                scope->m_pending.append(hostFolder);
            // True here means the sync is still owed; its outcome shows in syncNow.
            return true;
        }
    }
    return syncHostFolder(hostFolder);
}

DeferredFolderSync::DeferredFolderSync(const QString& folder) {
    const QString host = hostPath(folder);
    // An unmapped folder gathers nothing: every sync then happens at once.
    m_active = !host.isEmpty();
    m_root = host == u"/" ? QByteArray() : encode(host, Encoding::Utf8);
    while (m_root.size() > 1 && m_root.endsWith('/'))
        m_root.chop(1);
    m_outer = t_innermost;
    t_innermost = this;
}

DeferredFolderSync::~DeferredFolderSync() {
    // The result is dropped here, so a caller that needs to know of a failure calls syncNow first.
    syncNow();
    t_innermost = m_outer;
}

bool DeferredFolderSync::syncNow() {
    bool ok = true;
    for (const QByteArray& folder : std::as_const(m_pending))
        ok = syncHostFolder(folder) && ok;
    m_pending.clear();
    return ok;
}

} // namespace platform
