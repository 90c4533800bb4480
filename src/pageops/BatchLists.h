#pragma once

// The lists of the page operations. The copy list and the destination map belong to one page and
// are reset by every scan, which also starts the page's records of the link list; the others span
// a batch (a save, a delete, a display) and are reset by
// the operation that starts it.

#include "pageops/AddressMap.h"
#include "pageops/DestinationMap.h"
#include "pageops/EntryList.h"
#include "pageops/LinkList.h"

#include <QHash>
#include <QSet>

namespace pageops {

struct BatchLists {
    EntryList copyList;            // images of this page still to copy (or found, when listing)
    DestinationMap destinationMap; // images of this page and their names in the destination
    EntryList seenList;            // every image met in the batch
    AddressMap addressMap;         // source address -> destination name
    EntryList reportedList;        // images already reported in the console (case kept)
    LinkList linkList;             // links between copied pages
    // The destination name a copied image got in this batch, so a later page that shares the
    // image refers to the same file even when it was numbered.
    QHash<QString, QString> givenNames;
    // The file names (lower case) the pages of this save get in the destination, so a link to
    // one of them can name the copy beside it.
    QSet<QString> batchPages;
    // Numbered names (destination folder and name, lower case) found taken by a file in the
    // destination during this batch. A batch only adds files there, so such a name stays taken,
    // and numbering the twentieth image of one name apart does not look at the nineteen names
    // before it on the disk again.
    QSet<QString> namesInDestination;

    void resetPage() {
        copyList.reset();
        destinationMap.reset();
        linkList.beginPage();
    }
    // Seen list, address map, reported list, given names, the batch's pages and the names found
    // in the destination; the link list is reset by the save.
    void resetBatch() {
        seenList.reset();
        addressMap.reset();
        reportedList.reset();
        givenNames.clear();
        batchPages.clear();
        namesInDestination.clear();
    }
};

} // namespace pageops
