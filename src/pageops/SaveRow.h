#pragma once

// One selected row of the page list as a save sees it.

#include <QString>

namespace pageops {

struct SaveRow {
    int catalogueRow = -1; // the row in the catalogue (state string index); -1 when unknown
    QString title;         // column 0
    QString address;       // column 1, without "http://"
    QString fileName;      // column 2; empty for an address without a page
    QString relativePath;  // of the row's file, relative to the view folder (or a full path)
};

} // namespace pageops
