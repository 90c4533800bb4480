#pragma once

// The switches the calling operation sets before a scan of a page. All are off by default.

namespace pageops {

struct ScanModes {
    // Copying a page to show it: no questions, no renaming against the destination, no link list.
    bool displayMode = false;
    // Listing images for deletion: resolved images are reported with "（削除）", others not at all.
    bool deleteListing = false;
    // Deleting pages only: resolved images are not reported.
    bool htmlOnly = false;
    // The page text is not rewritten and no page file is written.
    bool imagesOnly = false;
    // A doubtful image is put to the user.
    bool askDoubtful = false;
    // No file line when a page is read; resolved images of the listing scan are not reported.
    bool quietReading = false;
    // The setting UseJPGonly: destination names with the extension "jpeg" become ".jpg".
    bool useJpgOnly = false;
};

} // namespace pageops
