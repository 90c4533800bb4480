#pragma once

// Files that tests lay out under a temporary directory on the host.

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

} // namespace testfiles
