/*
 * Builds the paths of the list files by joining a fixed name to the program folder. The names that
 * belong to a view folder carry its key between a prefix and an extension, so the lists of several
 * view folders can lie side by side; the two URL list names carry no key. Nothing here touches the
 * disk.
 */
#include "catalogue/ListFileNames.h"

#include "util/Paths.h"

namespace catalogue {

QString folderKey(const QString& viewFolder) {
    QString key = viewFolder;
    for (QChar& c : key) {
        if (c == u':' || c == u'\\' || c == u'/')
            c = u'-';
    }
    return key;
}

QString urlListFileName(const QString& programFolder) {
    return util::JoinPath(programFolder, QStringLiteral("URLLIST.DAT"));
}

QString oldUrlListFileName(const QString& programFolder) {
    return util::JoinPath(programFolder, QStringLiteral("URLLIST.TMP"));
}

QString folderScanFileName(const QString& programFolder, const QString& viewFolder) {
    return util::JoinPath(programFolder, QStringLiteral("_F_") + folderKey(viewFolder) + QStringLiteral(".DAT"));
}

QString folderScanDatesFileName(const QString& programFolder, const QString& viewFolder) {
    return util::JoinPath(programFolder, QStringLiteral("_F_") + folderKey(viewFolder) + QStringLiteral(".BIN"));
}

QString catalogueListFileName(const QString& programFolder, const QString& viewFolder) {
    return util::JoinPath(programFolder, QStringLiteral("_L_") + folderKey(viewFolder) + QStringLiteral(".DAT"));
}

QString catalogueArraysFileName(const QString& programFolder, const QString& viewFolder) {
    return util::JoinPath(programFolder, QStringLiteral("_L_") + folderKey(viewFolder) + QStringLiteral(".BIN"));
}

QString titleCacheFileName(const QString& programFolder, const QString& viewFolder) {
    // folderKey replaces exactly ":", "\" and "/".
    return util::JoinPath(programFolder, QStringLiteral("TIT") + folderKey(viewFolder) + QStringLiteral(".TMP"));
}

} // namespace catalogue
