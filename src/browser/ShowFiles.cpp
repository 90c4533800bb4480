/*
 * Names and removes the files made for showing pages. The names of local copies are not stored but
 * derived again from the original names in ShowState, so localCopyName() must give the same result
 * when a copy is made and when it is removed. removeShowFiles() finds the other files by folder
 * and pattern.
 */
#include "browser/ShowFiles.h"

#include "browser/ShowState.h"
#include "catalogue/BrowserCachePageCopy.h"
#include "catalogue/FolderState.h"
#include "catalogue/Separators.h"
#include "platform/FileSystem.h"
#include "util/Files.h"
#include "util/Paths.h"

namespace browser {

// The prefix goes after the last backslash: sub\a.htm becomes sub\Local_a.htm. Without a backslash
// the index is -1, so the folder part is empty and a.htm becomes Local_a.htm.
QString localCopyName(const QString& relativeName) {
    const qsizetype slash = relativeName.lastIndexOf(u'\\');
    return relativeName.left(slash + 1) + QStringLiteral("Local_") + relativeName.mid(slash + 1);
}

bool isRecordedLocalCopy(const ShowState& state, const QString& relativePath) {
    for (const QString& relative : state.localCopies.split(catalogue::sep::C2, Qt::SkipEmptyParts)) {
        if (localCopyName(relative).compare(relativePath, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Gives a different name in the same folder: a.htm becomes a-0.htm, page1.htm page2.htm and
// page9.htm page0.htm. Only the last digit changes, without a carry.
QString nextShownName(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'\\');
    qsizetype dot = path.lastIndexOf(u'.');
    if (dot <= slash)
        dot = path.size(); // a name without an extension: the change goes at its end
    // The first test makes sure the character before the dot belongs to the file name. isDigit()
    // also accepts digits of other scripts, hence the limit to ASCII before counting up.
    if (dot > slash + 1 && path.at(dot - 1).isDigit() && path.at(dot - 1).unicode() < 128) {
        const char16_t digit = path.at(dot - 1).unicode();
        QString out = path;
        out[dot - 1] = QChar(digit == u'9' ? u'0' : char16_t(digit + 1));
        return out;
    }
    return path.left(dot) + QStringLiteral("-0") + path.mid(dot);
}

QString cachedPicturesFolder(const QString& tempFolder) {
    return util::JoinPath(tempFolder, QStringLiteral("キャッシュの画像"));
}

namespace {

// Deletes one file named exactly (its name is never taken as a pattern), clearing its
// attributes and trying again once when the first attempt fails.
void removeExactFile(const QString& path) {
    if (!platform::deleteFile(path)) {
        platform::clearAttributes(path);
        platform::deleteFile(path);
    }
}

// The first ".URL" file of the history folder whose name begins with `base`. The names are
// compared as text, so characters of `base` are never taken for wildcards.
void removeFirstShortcut(const QString& historyFolder, const QString& base) {
    if (historyFolder.isEmpty() || base.isEmpty())
        return;
    const auto entries = platform::findFiles(util::JoinPath(historyFolder, QStringLiteral("*.URL")));
    for (const platform::FindEntry& entry : entries) {
        if (!entry.isFolder() && entry.name.startsWith(base, Qt::CaseInsensitive)) {
            removeExactFile(util::JoinPath(historyFolder, entry.name));
            return;
        }
    }
}

} // namespace

void removeShowFiles(ShowState& state, const catalogue::FolderState& folders) {
    const QStringList copies = state.localCopies.split(catalogue::sep::C2, Qt::SkipEmptyParts);
    for (const QString& relative : copies) {
        const QString local = localCopyName(relative);
        if (!folders.viewFolder.isEmpty())
            removeExactFile(util::JoinPath(folders.viewFolder, local));
        // Looks for the copy's name without folder and extension, Local_a for sub\Local_a.htm.
        removeFirstShortcut(folders.historyFolder, util::BaseNameOf(util::FileNameOf(local)));
    }
    if (!folders.tempFolder.isEmpty()) {
        util::RemoveMatchingFiles(util::JoinPath(folders.tempFolder, QStringLiteral("*.*")));
        for (const QString& pictures :
             {cachedPicturesFolder(folders.tempFolder), catalogue::listedPicturesFolder(folders.tempFolder)}) {
            if (util::FolderExists(pictures)) {
                // The files go first, because Windows removes only empty folders.
                util::RemoveMatchingFiles(util::JoinPath(pictures, QStringLiteral("*.*")));
                platform::removeFolder(pictures);
            }
        }
    }
    // List pages are found by pattern, not by record, so those left by an earlier run go too.
    if (!folders.viewFolder.isEmpty())
        util::RemoveMatchingFiles(util::JoinPath(folders.viewFolder, QStringLiteral("Lumtab*.HTM")));
    if (!folders.historyFolder.isEmpty())
        util::RemoveMatchingFiles(util::JoinPath(folders.historyFolder, QStringLiteral("Lumtab*.URL")));
    // Cleared last, after the names were used; otherwise a later call could delete a file that has
    // since taken a copy's name.
    state.localCopies.clear();
}

} // namespace browser
