#include "util/Files.h"

#include "platform/FileSystem.h"
#include "util/Paths.h"

namespace util {

namespace {
QString g_programFolder;

bool hasWildcards(const QString& path)
{
    return path.contains(u'*') || path.contains(u'?');
}
}  // namespace

bool FileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    if (!hasWildcards(path))
        return platform::fileExists(path);
    for (const auto& e : platform::findFiles(path))
        if (!e.isFolder())
            return true;
    return false;
}

bool FolderExists(const QString& path)
{
    if (path.size() <= 3) {
        if (path.size() < 2 || path[1] != u':')
            return false;
        const auto type = platform::driveType(path.left(2) + u'\\');
        return type != platform::DriveType::Unknown && type != platform::DriveType::NoRootDir;
    }
    if (!hasWildcards(path)) {
        const auto entry = platform::findEntry(path);
        return entry && entry->isFolder();
    }
    for (const auto& e : platform::findFiles(path))
        if (e.isFolder())
            return true;
    return false;
}

void RemoveFile(const QString& path)
{
    if (!FileExists(path))
        return;
    // Font files are never in use by this program: there is no font resource to remove
    // on this desktop, so only the file goes.
    QStringList targets;
    if (hasWildcards(path)) {
        const QString folder = ParentFolder(path);
        for (const auto& e : platform::findFiles(path))
            if (!e.isFolder())
                targets << JoinPath(folder, e.name);
    } else {
        targets << path;
    }
    for (const QString& target : targets) {
        if (!platform::deleteFile(target)) {
            platform::clearAttributes(target);
            platform::deleteFile(target);
        }
    }
}

QString ProgramFolder()
{
    return g_programFolder;
}

void setProgramFolder(const QString& windowsPath)
{
    g_programFolder = StripTrailing(windowsPath, u'\\');
}

}  // namespace util
