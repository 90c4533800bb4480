/*
 * chooseProgramHostFolder() decides from the places it is given; programHostFolder() fills them
 * from the running process and creates the chosen folder.
 */
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace platform {

QString chooseProgramHostFolder(const ProgramFolderPlaces& places) {
    if (!places.quilbHome.isEmpty())
        return QDir::cleanPath(QFileInfo(places.quilbHome).absoluteFilePath());
    // QDir takes an empty path as the current directory, hence the first test.
    if (!places.executableFolder.isEmpty() &&
        QFileInfo(QDir(places.executableFolder).filePath(QStringLiteral("Quilb.INI"))).isFile())
        return QDir::cleanPath(places.executableFolder);
    QString data = places.dataHome;
    // A relative XDG_DATA_HOME is invalid and ignored, as the base directory rules say.
    if (data.isEmpty() || QDir::isRelativePath(data))
        data = places.homeFolder + QStringLiteral("/.local/share");
    return QDir::cleanPath(data + QStringLiteral("/quilb"));
}

QString programHostFolder() {
    // The values must follow the order of the struct's fields; all four are texts, so a swap would
    // still compile.
    const QString folder =
        chooseProgramHostFolder({qEnvironmentVariable("QUILB_HOME"), QCoreApplication::applicationDirPath(),
                                 qEnvironmentVariable("XDG_DATA_HOME"), QDir::homePath()});
    QDir().mkpath(folder);
    return folder;
}

} // namespace platform
