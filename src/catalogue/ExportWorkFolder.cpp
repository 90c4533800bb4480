#include "catalogue/ExportWorkFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace catalogue {

namespace {

const QLatin1String Prefix("export-");
const QLatin1String LockSuffix(".lock");

// A lock that counts as stale only when its owner is gone, never because it is old: an export
// of a large disk may run for a long time.
std::unique_ptr<QLockFile> lockFor(const QString& folder) {
    auto lock = std::make_unique<QLockFile>(folder + LockSuffix);
    lock->setStaleLockTime(0);
    return lock;
}

} // namespace

QString ExportWorkFolder::defaultBase() {
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    // A relative XDG_CACHE_HOME is invalid and ignored, as the base directory rules say.
    if (cache.isEmpty() || QDir::isRelativePath(cache))
        cache = QDir::homePath() + QStringLiteral("/.cache");
    return QDir::cleanPath(cache + QStringLiteral("/quilb"));
}

int ExportWorkFolder::removeLeftovers(const QString& base) {
    QSet<QString> names;
    const QStringList entries =
        QDir(base).entryList({Prefix + u'*'}, QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (QString name : entries) {
        if (name.endsWith(LockSuffix))
            name.chop(LockSuffix.size());
        names.insert(name);
    }
    int removed = 0;
    for (const QString& name : std::as_const(names)) {
        const QString folder = base + u'/' + name;
        const std::unique_ptr<QLockFile> lock = lockFor(folder);
        // Taken only when no live process holds it: then the folder's export is gone.
        if (!lock->tryLock(0))
            continue;
        if (QFileInfo(folder).isDir()) {
            QDir(folder).removeRecursively();
            ++removed;
        }
        lock->unlock();
    }
    return removed;
}

ExportWorkFolder::ExportWorkFolder(const QString& base) {
    if (!QDir().mkpath(base))
        return;
    removeLeftovers(base);
    const QString stem = base + u'/' + Prefix + QString::number(QCoreApplication::applicationPid()) + u'-';
    for (int n = 0; n < 100; ++n) {
        const QString folder = stem + QString::number(n);
        std::unique_ptr<QLockFile> lock = lockFor(folder);
        if (!lock->tryLock(0))
            continue;
        // The lock is ours, so whatever has this name is a leftover of an earlier process.
        QDir(folder).removeRecursively();
        if (!QDir().mkdir(folder)) {
            lock->unlock();
            return;
        }
        m_lock = std::move(lock);
        m_path = folder;
        return;
    }
}

ExportWorkFolder::~ExportWorkFolder() {
    if (m_path.isEmpty())
        return;
    QDir(m_path).removeRecursively();
    m_lock->unlock();
}

} // namespace catalogue
