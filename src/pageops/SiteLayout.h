#pragma once

// Where the files of a save of pages from several folders go: each page and each file it uses
// keeps its path below the deepest folder that holds every selected page, so the copies form the
// same tree and most references need no change. Paths here are relative to a folder, in the
// Windows form ("library\os.html"), without a leading "\".

#include <QString>
#include <QStringList>

namespace pageops {

// The deepest folder that holds every page of `pages` ("" for the folder they are relative to).
// Folder names are compared without regard to case; the case of the first page is kept.
QString commonFolder(const QStringList& pages);

// True when the pages lie in more than one folder (a tree to keep), false for one page or the
// pages of one folder (saved beside each other).
bool spansFolders(const QStringList& pages);

// `path` with "." and empty parts dropped and ".." taking off the part before it; "/" is read as
// "\". Empty when a ".." would climb above the start (the path leaves its folder).
QString normalisedPath(const QString& path);

// `path` (normalised) relative to `root`: empty when it does not lie below `root`. The
// comparison of the folder parts ignores case; the result keeps the case of `path`.
QString placeBelow(const QString& path, const QString& root);

// The reference a file in `fromFolder` writes to reach `to` (both relative to one folder):
// "../images/a.png", with "/" separators and no escaping.
QString relativeReference(const QString& fromFolder, const QString& to);

} // namespace pageops
