/*
 * Keeps one process-wide table of host folders behind a mutex. Both writers raise a counter after
 * changing it, and path resolution puts that counter into its cache keys, so folders remembered
 * under an older map no longer match. Null and empty strings differ here and must not be merged.
 */
#include "platform/DriveMap.h"

#include <QDir>
#include <QMutex>

#include <array>
#include <atomic>

namespace platform {

namespace {

// One slot per letter A..Z; a null QString is an unmapped letter, "" is the host root.
struct DriveTable {
    QMutex mutex;
    std::array<QString, 26> folders;
    DriveTable() { folders['Z' - 'A'] = QStringLiteral(""); }
};

DriveTable& table() {
    static DriveTable t;
    return t;
}

std::atomic<quint64> generation{1};

int slotOf(QChar letter) {
    const char16_t u = letter.toUpper().unicode();
    // 'c' gives slot 2; a digit or an accented letter gives -1, which callers must test before
    // indexing.
    return (u >= 'A' && u <= 'Z') ? u - 'A' : -1;
}

// Absolute, cleaned, without a trailing "/" ("" for the root).
QString normalisedFolder(const QString& hostFolder) {
    QString folder = QDir::cleanPath(QDir(hostFolder).absolutePath());
    // The root "/" shrinks to "", so callers can append "/name" without doubling the slash.
    while (folder.endsWith(u'/'))
        folder.chop(1);
    return folder.isNull() ? QStringLiteral("") : folder;
}

} // namespace

void resetDriveMap(const QString& programHostFolder) {
    DriveTable& t = table();
    QMutexLocker lock(&t.mutex);
    t.folders.fill(QString());
    t.folders['Z' - 'A'] = QStringLiteral("");
    t.folders['C' - 'A'] = normalisedFolder(programHostFolder + QStringLiteral("/drive_c"));
    ++generation;
}

void mapDrive(QChar letter, const QString& hostFolder) {
    const int slot = slotOf(letter);
    if (slot < 0)
        return;
    DriveTable& t = table();
    QMutexLocker lock(&t.mutex);
    t.folders[slot] = hostFolder.isEmpty() ? QString() : normalisedFolder(hostFolder);
    // Raised after the slot is written, so a thread that sees the new number also finds the new
    // folder.
    ++generation;
}

quint64 driveMapGeneration() {
    return generation.load(std::memory_order_acquire);
}

QString driveHostFolder(QChar letter) {
    const int slot = slotOf(letter);
    if (slot < 0)
        return QString();
    DriveTable& t = table();
    QMutexLocker lock(&t.mutex);
    return t.folders[slot];
}

QString mappedDrives() {
    DriveTable& t = table();
    QMutexLocker lock(&t.mutex);
    QString letters;
    for (int i = 0; i < 26; ++i) {
        // An isEmpty test would drop drives mapped to the root.
        if (!t.folders[i].isNull())
            letters.append(QChar(u'A' + i));
    }
    return letters;
}

} // namespace platform
