#pragma once

// The clean-up at start of what a crash can leave behind: the temporary files of atomic writes
// (".~quilb-*.tmp") in the program folder, its TEMP folder and the given view, destination and
// backup folders and their subfolders (one level down), and the temporary page copies of a save that did not finish.
// Only files the program made are deleted; a user's file of any name is never touched.

#include <QStringList>

namespace app {

// Returns how many files were deleted.
int removeLeftoverFiles(const QString& programFolder, const QString& tempFolder, const QStringList& folders);

// The two halves of the clean-up of the temporary files of atomic writes: finding them in those
// folders, which only reads the folders (so it may run on another thread while the window is
// made ready), and deleting what was found. Returns how many files were deleted.
QStringList findLeftoverTemps(const QString& programFolder, const QString& tempFolder, const QStringList& folders);
int removeLeftoverTemps(const QStringList& temps);

} // namespace app
