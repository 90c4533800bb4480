#pragma once

// Every catalogue text the main window owns: the URL list of the installation (with the list
// stamp and the history folder stored beside it in "URLLIST.DAT") and, for the current view
// folder, the scan lists, the catalogue and the title cache.

#include "catalogue/Catalogue.h"
#include "catalogue/ScanData.h"
#include "catalogue/TitleCache.h"
#include "catalogue/UrlList.h"

#include <memory>

namespace catalogue {

struct BrowserCacheCatalogue;

struct CatalogueTexts {
    // 12-character stamp YYMMDDhhmmss: made at load, replaced by the one stored in the URL list
    // file; it ties the folder scan files to the URL list file.
    QString listStamp;
    // The history folder the URL list was built from (as stored in the URL list file).
    QString storedHistoryFolder;
    UrlList urlList;
    ScanData scan;
    Catalogue catalogue;
    TitleCache titleCache;
    // When the view folder holds a cache of today's browsers (BrowserCacheSource.h): its
    // answers, which the catalogue's rows stand for; null for every other view folder.
    std::shared_ptr<const BrowserCacheCatalogue> browserCache;
};

} // namespace catalogue
