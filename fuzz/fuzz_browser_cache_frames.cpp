// The program's reading of the reader process's output for the browser caches: frames (tag,
// 32-bit length, payload) one after another, each checked by takeBrowserCacheFrame. What it
// takes holds only UTF-8 texts and body files the caches have.

#include "catalogue/BrowserCache.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    catalogue::BrowserCacheRead read;
    size_t at = 0;
    while (at + 5 <= size) {
        const char tag = char(data[at]);
        const std::uint32_t length = std::uint32_t(data[at + 1]) | std::uint32_t(data[at + 2]) << 8 |
                                     std::uint32_t(data[at + 3]) << 16 | std::uint32_t(data[at + 4]) << 24;
        at += 5;
        if (length > size - at)
            break;
        if (!catalogue::takeBrowserCacheFrame(read, tag,
                                              std::string_view(reinterpret_cast<const char*>(data + at), length)))
            break;
        at += length;
    }
    for (const catalogue::CachedResponse& r : read.responses) {
        if (r.file.contains(QLatin1String("..")) || r.file.startsWith(u'/') || r.bodyLength < 0)
            std::abort();
    }
    return 0;
}
