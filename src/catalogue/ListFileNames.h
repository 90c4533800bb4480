#pragma once

// Names of the list files in the program folder.

#include <QString>

namespace catalogue {

// The view folder's path with every ":", "\" and "/" replaced by "-"
// (C:\WINDOWS\Temporary Internet Files gives C--WINDOWS-Temporary Internet Files).
QString folderKey(const QString& viewFolder);

QString urlListFileName(const QString& programFolder);                                    // URLLIST.DAT
QString oldUrlListFileName(const QString& programFolder);                                 // URLLIST.TMP
QString folderScanFileName(const QString& programFolder, const QString& viewFolder);      // _F_ key .DAT
QString folderScanDatesFileName(const QString& programFolder, const QString& viewFolder); // _F_ key .BIN
QString catalogueListFileName(const QString& programFolder, const QString& viewFolder);   // _L_ key .DAT
QString catalogueArraysFileName(const QString& programFolder, const QString& viewFolder); // _L_ key .BIN
// "TIT" + the view folder with ":" and "\" replaced by "-" + ".TMP". A "/" is replaced too, so
// the name never points into another folder.
QString titleCacheFileName(const QString& programFolder, const QString& viewFolder);

} // namespace catalogue
