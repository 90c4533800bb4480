#pragma once

// What the refresh flows need from the parts of the main window that are not the catalogue:
// the folder registry (refilling CACLST, the refresh request of a destination) and the page
// display (its temporary files). The main window implements it over its settings::FolderRegistry.

#include <QString>

namespace catalogue {

class RefreshHost {
public:
    virtual ~RefreshHost() = default;

    // Refills CACLST and selects `folder` there without announcing the selection. Returns the
    // entry selected (the folder as the list spells it), empty when the folder is not listed;
    // the refresh then changes to that entry itself.
    virtual QString listViewFolders(const QString& folder) = 0;
    // True, with bit 0 of its number cleared, when a DIRLST entry is exactly `folder` and its
    // number has bit 0 set (pages were saved into it since its catalogue was built).
    virtual bool takeRefreshRequest(const QString& folder) = 0;
    // Removes the files made for showing pages in the browser.
    virtual void removeShowFiles() {}
};

} // namespace catalogue
