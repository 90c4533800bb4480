#include "util/Files.h"

#include "platform/FileSystem.h"
#include "util/Paths.h"

namespace util {

namespace {
QString g_programFolder;

bool hasWildcards(const QString& path) {
    return path.contains(u'*') || path.contains(u'?');
}
} // namespace

bool FileExists(const QString& path) {
    if (path.isEmpty())
        return false;
    return platform::fileExists(path);
}

bool FolderExists(const QString& path) {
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

namespace {
// Deletes one file; a failure clears its attributes and tries once more.
void removeOne(const QString& path) {
    if (!platform::deleteFile(path)) {
        platform::clearAttributes(path);
        platform::deleteFile(path);
    }
}
} // namespace

void RemoveFile(const QString& path) {
    // Font files are never in use by this program: there is no font resource to remove
    // on this desktop, so only the file goes.
    if (FileExists(path))
        removeOne(path);
}

void RemoveMatchingFiles(const QString& pattern) {
    const QString folder = ParentFolder(pattern);
    for (const auto& e : platform::findFiles(pattern))
        if (!e.isFolder())
            removeOne(JoinPath(folder, e.name));
}

QString ProgramFolder() {
    return g_programFolder;
}

void setProgramFolder(const QString& windowsPath) {
    g_programFolder = StripTrailing(windowsPath, u'\\');
}

} // namespace util
