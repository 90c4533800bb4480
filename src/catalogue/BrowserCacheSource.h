#pragma once

// The catalogue of a view folder that holds a cache of today's browsers (a Firefox or
// Chromium cache, or a profile folder above one). Its pages are not files of the view folder:
// the rows are made from the cache's answers (BrowserCacheView.h) and the answers are kept in
// CatalogueTexts::browserCache, from which showing a page writes it with its pictures into the
// temporary folder. No list file is written for such a folder and nothing is written into it;
// each change to it reads the cache again (in the reader process).

#include "catalogue/BrowserCacheView.h"
#include "catalogue/Catalogue.h"

namespace catalogue {

struct CatalogueTexts;
struct FolderState;
struct RefreshState;
class AssemblyUi;

// When `folders.viewFolder` holds such a cache: reads it as a part of the window's long work
// (the count of answers read shows, Escape or a close stops it), makes it the catalogue (the
// scan lists emptied), shows it and tells what could not be read; true then. A read that was
// stopped changes nothing but the cache view (none is left) and records the stop in `state`
// (true too). False, with nothing changed, for any other folder.
bool loadBrowserCacheView(FolderState& folders, CatalogueTexts& texts, AssemblyUi& ui, RefreshState& state);

// The page of the view a catalogue row stands for (its file name cell is the page's name,
// which is unique in the view); -1 when none.
int browserCachePageOfRow(const BrowserCacheCatalogue& view, const QString& fileName);

// Refused for these views: the browser's cache is the browser's.
QString browserCacheDeleteRefusal();
// Refused too: the file name column shows the name a page is saved under, which names no file.
QString browserCacheRenameRefusal();

} // namespace catalogue
