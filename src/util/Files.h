#pragma once

// File tests and removal on Windows-form paths, through the platform's file services.

#include <QString>

namespace util {

bool FileExists(const QString& path);    // a non-folder entry matches (wildcards allowed)
bool FolderExists(const QString& path);  // a folder matches; "C:" / "C:\" test the drive
void RemoveFile(const QString& path);    // deletes every matching file, clearing attributes on a retry

// The program folder in Windows form without a trailing backslash. Set once at start-up.
QString ProgramFolder();
void setProgramFolder(const QString& windowsPath);

}  // namespace util
