#pragma once

// Keeping a copy of a file in the backup folder before the file is deleted. Files of the same
// name from different folders (cache1\diary.htm, cache4\diary.htm) or deleted at different times
// never replace one another's copy: each goes under its path relative to the view folder, and a
// different file already under that name keeps it while the new copy is numbered as a save
// numbers a clash ("diary～01.htm").

#include <QString>

namespace pageops {

struct BackupResult {
    bool ok = false;
    QString target; // the copy written (or found identical), or the copy that failed
    QString error;  // the system's description of a failure
};

// Copies `source` into `backupFolder` joined with `relative` (a path relative to the view folder,
// its subfolders made when missing; one holding ".." or a drive keeps only its file name). An
// identical file already there counts as the copy. O(file size), plus one existence test per
// numbered name tried.
BackupResult backupFile(const QString& source, const QString& backupFolder, const QString& relative);

// The texts both delete commands (pages, one console image) show.
// A failed backup copy of `source`, with the system's description of the error.
QString backupFailedText(const QString& source, const BackupResult& failed);
// The line the delete question gets when the files go to the Trash (no backup folder).
QString trashNote();
// The question before a file the Trash would not take is deleted for good.
QString trashRefusedQuestion(const QString& path, const QString& error);

} // namespace pageops
