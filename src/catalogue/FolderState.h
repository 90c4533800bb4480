#pragma once

// The folders the program works with and the state of the folder scan of the current view
// folder. Owned by the main window; the catalogue routines read and update it.

#include <QString>

namespace catalogue {

struct FolderState {
    QString programFolder; // Windows form, no trailing backslash
    QString viewFolder;    // setting CacheDir
    QString historyFolder; // setting URLdir
    QString backupFolder;  // setting BackupDir
    QString tempFolder;    // program folder + "\TEMP"

    bool cacheView = false;            // the view folder has "cache*" subfolders (or a stored cache index)
    bool rescanned = false;            // a walk ran for the current view folder: assemble afresh
    qint32 nextSerial = 0;             // the serial the next HTML page receives
    bool freshAssemblyRequest = false; // set at start with ReadNewURL on; cleared by every scan
    bool ie3Installed = false;         // setting IE3_Installed
};

} // namespace catalogue
