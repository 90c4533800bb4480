#pragma once

// The folder scan of the view folder: numbers every HTML page (its serial), records its
// last-write time, lists the images and has the cache index of every "cache*" subfolder read.
// A browser cache (a folder with "cache*" subfolders directly in it) is walked through those
// subfolders only; any other folder of saved pages into its subfolders, up to MaxWalkDepth
// levels, skipping hidden folders and folder links. Page names keep their case as stored.
// A view folder holding "Content.IE5\index.dat" (the cache of later browsers) is a cache view
// too: the subfolders that index names are walked and its records give the cache index list.
// A folder scan file whose stamp matches the list stamp, written in the current form, is used
// instead of walking.
//
// Cost: one listing per folder walked and O(1) work per entry; the lists grow in place.

#include "platform/FileSystem.h"

#include <QString>

namespace settings {
class SettingsStore;
}
namespace util {
class WorkScope;
}

namespace catalogue {

struct CatalogueTexts;
struct FolderState;
class CatalogueUi;
class CacheIndexAppender;
class ScanList;
class UrlList;

// True for the name of a file the walk lists as a page: ".htm", ".html" or ".shtml".
bool isPageFileName(const QString& name);

class FolderScanner {
public:
    // How many levels of subfolders below a view folder of saved pages are walked.
    static constexpr int MaxWalkDepth = 16;

    FolderScanner(FolderState& folders, CatalogueTexts& texts, settings::SettingsStore& settings, CatalogueUi& ui);

    // Scans the view folder (folders.viewFolder). False, with the message shown and nothing
    // changed, when the folder is not set or does not exist. Afterwards folders.rescanned tells
    // whether the folder was walked (true) or the folder scan file was used (false).
    bool scanViewFolder();

    // The message of a view folder that is not set or does not exist.
    static QString missingViewFolderMessage();

private:
    // What one entry of a listed folder adds to the scan, in listing order.
    struct WalkItem {
        enum Kind { Page, Image, Folder, LeftOut } kind;
        QString text;          // the relative path, the folder name or the full left-out path
        quint64 writeTime = 0; // of a page
    };
    // The entries of `path` as the walk takes them; touches no state, so other threads can
    // sort folders ahead of the walk.
    static QList<WalkItem> walkItems(const QString& viewFolder, const QString& path,
                                     const QList<platform::FindEntry>& entries);

    // Walks `path`, `depth` levels below the view folder (0 for the view folder itself).
    void walkFolder(const QString& path, int depth);
    // The same with the folder's entries already sorted out.
    void walkEntries(const QString& path, int depth, const QList<WalkItem>& items);
    // A "Content.IE5" folder: the subfolders its index.dat names are walked and its URL
    // records become the cache index list.
    void walkIe5Cache(const QString& content);
    void carryOverUrlNumbers(const ScanList& old);
    // Sets the URL record number of every record tied to a number `urls` does not hold to 0;
    // true when there was one.
    static bool dropTiesWithoutRecord(ScanList& scan, const UrlList& urls);

    FolderState& m_folders;
    CatalogueTexts& m_texts;
    settings::SettingsStore& m_settings;
    CatalogueUi& m_ui;
    // During a walk: where the cache folders' index records go.
    CacheIndexAppender* m_indexAppender = nullptr;
    util::WorkScope* m_work = nullptr; // the walk's count in the window, while it walks
};

} // namespace catalogue
