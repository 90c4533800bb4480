#pragma once

// Every catalogue text the main window owns: the URL list of the installation (with the list
// stamp and the history folder stored beside it in "URLLIST.DAT") and, for the current view
// folder, the scan lists, the catalogue and the title cache.

#include "catalogue/Catalogue.h"
#include "catalogue/ScanData.h"
#include "catalogue/TitleCache.h"
#include "catalogue/UrlList.h"

namespace catalogue {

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
};

} // namespace catalogue
