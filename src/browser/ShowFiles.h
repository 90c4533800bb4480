#pragma once

// The names of the files made for showing pages, and their clean-up.

#include <QString>

namespace catalogue {
struct FolderState;
}

namespace browser {

struct ShowState;

// The name of a page's local copy: "Local_" before its file name, so the copy stays in the
// page's own folder (cache3\page.htm gives cache3\Local_page.htm, a\b\p.htm gives
// a\b\Local_p.htm, page.htm gives Local_page.htm).
QString localCopyName(const QString& relativeName);

// True when `relativePath` is the local copy of one of the pages recorded in `state` (compared
// without regard to case). O(recorded copies).
bool isRecordedLocalCopy(const ShowState& state, const QString& relativePath);

// The name a page copy gets when the browser would otherwise see the same path again: a digit
// before the last "." becomes the next digit (9 becomes 0), otherwise "-0" goes before it
// (page.htm, page-0.htm, page-1.htm, ...).
QString nextShownName(const QString& path);

// The folder of the temporary folder `tempFolder` into which a browser cache view's pictures are
// written for its image list page.
QString cachedPicturesFolder(const QString& tempFolder);

// Removes the files made for showing pages, each failure ignored: the local copies in the view
// folder and the history folder's shortcut named after each, every file of the temporary
// folder and of its folders of cached pictures (which go too once empty), the list pages "Lumtab*.HTM" of the view
// folder and their shortcuts "Lumtab*.URL" in the history folder. The local copies are forgotten afterwards. A folder
// that is not set is left alone.
void removeShowFiles(ShowState& state, const catalogue::FolderState& folders);

} // namespace browser
