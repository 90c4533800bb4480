#pragma once

// The floors the window's figures are compared with, written with plain POSIX calls (and
// libmsiecf for the IE5 index files) and nothing of the program's own path layer, so that a
// cost of that layer cannot hide in its own yardstick.

#include <cstdint>
#include <string>

namespace floors {

struct Read {
    double seconds = 0;
    std::int64_t bytes = 0;
    std::int64_t records = 0; // index records decoded (IE5 floor)
};

// An IE3 cache: lists the view folder and its "cache*" subfolders, reads the first 8,192 bytes
// of every page (.htm, .html, .shtml) and every index file (*.DAT) whole, and every history
// file (MM*.DAT) of the history folder whole.
Read ie3Start(const std::string& viewFolder, const std::string& historyFolder);

// An IE5 cache: decodes every record of Content.IE5/index.dat and of the history folder's
// History.IE5/index.dat with libmsiecf (type, address, file name, cache folder of each URL
// record), lists every subfolder of Content.IE5 and reads the first 8,192 bytes of every page.
Read ie5Start(const std::string& viewFolder, const std::string& historyFolder);

// Seconds since an arbitrary start (CLOCK_MONOTONIC).
double now();

} // namespace floors
