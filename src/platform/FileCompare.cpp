/*
 * Resolves two Windows-form paths to host files and reads both in step until a block differs or
 * both run out.
 */
#include "platform/FileCompare.h"

#include "platform/FileSystem.h"

#include <QFile>

namespace platform {

std::optional<bool> sameFileContents(const QString& a, const QString& b, qint64 blockSize) {
    const QString hostA = hostPath(a);
    const QString hostB = hostPath(b);
    // A block size of 0 would read only empty blocks and make any two files look equal.
    if (hostA.isEmpty() || hostB.isEmpty() || blockSize <= 0)
        return std::nullopt;
    QFile fileA(hostA);
    QFile fileB(hostB);
    if (!fileA.open(QIODevice::ReadOnly) || !fileB.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (;;) {
        const QByteArray blockA = fileA.read(blockSize);
        const QByteArray blockB = fileB.read(blockSize);
        // Block lengths count too: with 4-byte blocks, files of 4 and 6 bytes differ at the
        // second, 0 bytes against 2.
        if (blockA != blockB)
            return false;
        if (blockA.isEmpty())
            return true;
    }
}

} // namespace platform
