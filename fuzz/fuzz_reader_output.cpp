// What the program takes from the index reader process: any bytes as its output (a damaged or
// hostile reader), split into frames and checked, then the records handled as a cache and as a
// history index. Every frame accepted must give records whose texts keep to what the lists can
// store (no control characters, no half surrogate pairs), and a run that the framing rejects
// must take nothing.

#include "catalogue/CacheIndexReader.h"
#include "catalogue/Ie5Index.h"
#include "catalogue/SafeNames.h"
#include "platform/FrameStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    catalogue::Ie5Index index;
    platform::FrameStream stream(
        [&index](char tag, std::string_view payload) { return catalogue::takeIe5Frame(index, tag, payload); }, 1 << 20);
    // Fed in two pieces, split where the first byte says, as the pipe may split it.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const size_t split = size > 0 ? size_t(data[0]) % (size + 1) : 0;
    const bool fed = stream.feed(bytes.substr(0, split)) && stream.feed(bytes.substr(split));
    if (!fed || !stream.finish())
        return 0;
    catalogue::resolveIe5Directories(index);
    for (const catalogue::Ie5Record& r : index.records) {
        if (r.location.isEmpty())
            std::abort();
        // A record names a subfolder only through the index's table.
        if (!r.directory.isEmpty() && !index.directories.contains(r.directory))
            std::abort();
        (void)catalogue::ie5Address(r.location);
        (void)catalogue::isIe5DirectoryName(r.directory);
        (void)catalogue::isReachableName(r.fileName);
        (void)catalogue::withoutCacheNumber(r.fileName);
    }
    for (const catalogue::HistoryRecord& h : catalogue::ie5HistoryRecords(index)) {
        for (const QChar c : h.address) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                std::abort();
        }
        for (qsizetype i = 0; i < h.title.size(); ++i) {
            const QChar c = h.title.at(i);
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                std::abort();
            // Only whole surrogate pairs: the lists are written as UTF-8.
            if (c.isHighSurrogate() && i + 1 < h.title.size() && h.title.at(i + 1).isLowSurrogate())
                ++i;
            else if (c.isSurrogate())
                std::abort();
        }
    }
    return 0;
}
