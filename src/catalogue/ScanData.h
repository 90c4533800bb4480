#pragma once

// What the folder scan found in the view folder, kept in the folder scan file ("_F_" + key +
// ".DAT" for the three lists, ".BIN" for the file dates).

#include "catalogue/CacheIndexList.h"
#include "catalogue/ImageList.h"
#include "catalogue/ImageNameIndex.h"
#include "catalogue/ScanList.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace catalogue {

struct ScanData {
    ScanList scanList;
    ImageList imageList;
    CacheIndexList cacheIndex;
    // Element i is the last-write time (FILETIME) of the HTML file with serial i; unused
    // elements are 0.
    QList<quint64> fileDates;
    bool changed = false; // unsaved-change flag of the folder scan file
    // Files and cache folders the last walk left out because a Windows path cannot name them
    // (full paths); shown to the user, not stored.
    QStringList leftOut;
    // The last walk left subfolders below the depth limit unwalked (not stored).
    bool depthLimitReached = false;
    // Read from a folder scan file written in the current form (see ScanFormMarker).
    bool currentForm = true;
    // After a walk that replaced a folder scan file of an earlier form: that file's scan list,
    // so the marks of the old catalogue can follow their files (not stored).
    std::optional<ScanList> replacedForm;

    // The image lookup over imageList and cacheIndex that every command of this folder shares
    // (ImageNameIndex.h): built at the first lookup, and again after either list changed.
    const ImageNameIndex& imageNames() const {
        imageNameIndex.setLists(imageList, cacheIndex);
        return imageNameIndex;
    }
    // Its tables; reached through imageNames().
    mutable ImageNameIndex imageNameIndex;

    void clear() {
        scanList.clear();
        imageList.clear();
        cacheIndex.clear();
        fileDates.clear();
        leftOut.clear();
        depthLimitReached = false;
        replacedForm.reset();
    }
};

} // namespace catalogue
