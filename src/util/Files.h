#pragma once

// File tests and removal on Windows-form paths, through the platform's file services.

#include <QString>

namespace util {

// A file is named by its path alone: "*" and "?" in it are characters of the name (legal on this
// host), never a pattern, so a page named "a*.htm" never stands for "ab.htm".
bool FileExists(const QString& path);   // the path names a file (not a folder)
bool FolderExists(const QString& path); // a folder matches (wildcards allowed); "C:" / "C:\" test the drive
void RemoveFile(const QString& path);   // deletes the one file named, clearing attributes on a retry
// Deletes every file matching `pattern` ("Lumtab*.HTM"), each as RemoveFile does. Only for the
// program's own generated names; a name taken from a page, a title or the disk is never a pattern.
void RemoveMatchingFiles(const QString& pattern);

// The program folder in Windows form without a trailing backslash. Set once at start-up.
QString ProgramFolder();
void setProgramFolder(const QString& windowsPath);

} // namespace util
