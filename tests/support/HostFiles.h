#pragma once

// Files that tests lay out under a temporary directory on the host.

#include "platform/DriveMap.h"
#include "platform/FileSystem.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace testfiles {

// Writes bytes to root/relative, making its folders, and returns the file's Windows path.
inline QString writeHostFile(const QString& root, const QString& relative, const QByteArray& bytes) {
    const QString host = root + u'/' + relative;
    QDir().mkpath(QFileInfo(host).path());
    QFile f(host);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    f.close();
    platform::clearPathCache();
    return platform::windowsPath(host);
}

// Maps D: to root, as the program's host folder, with an empty program folder D:\prog.
inline void mapProgramDrive(const QString& root) {
    platform::resetDriveMap(root);
    platform::mapDrive(u'D', root);
    QDir(root).mkpath(QStringLiteral("prog"));
}

} // namespace testfiles
