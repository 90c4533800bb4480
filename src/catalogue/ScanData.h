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

// An address the index of a "Content.IE5" cache gives one of its files, exactly as its record
// holds it (case, query and fragment kept), and the file's path as the cache index list has it.
struct CacheAddress {
    QString path;
    QString address;
};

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
    // The addresses the "Content.IE5" index gave its files in the last walk, in index order (not
    // stored: the assembly ties the files to them, and the ties are).
    QList<CacheAddress> exactAddresses;
    // The last walk was cut short by the program's end (an index reader stopped): what it found
    // is used but never stored, so that the next start walks the folder again (not stored).
    bool cutShort = false;
    // The lists stand for a build of the catalogue that was stopped (nothing of it is kept):
    // they are never written, and the folder scan file stored before stays as it is (not stored).
    bool notStored = false;
    // The last walk left subfolders below the depth limit unwalked (not stored).
    bool depthLimitReached = false;
    // Read from a folder scan file written in the current form (see ScanFormMarker).
    bool currentForm = true;
    // The check of the dates file written with it, as a folder scan file holds it after the form
    // marker (folderScanDatesCheck); empty for a file written before the check (not stored).
    QString datesCheck;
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
        exactAddresses.clear();
        cutShort = false;
        notStored = false;
        depthLimitReached = false;
        replacedForm.reset();
    }
};

} // namespace catalogue
