// The title reader on a page's first bytes, in both folder kinds.

#include "catalogue/TitleReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(std::min<size_t>(size, 8192)));
    for (bool cacheView : {true, false}) {
        const QString title = catalogue::titleOfHead(bytes, cacheView);
        if (title.size() > catalogue::MaxTitleLength + 8)
            std::abort();
        // A returned title must hold no control characters. Any code below 0x20, so a tab or line
        // break too, or 0x7F aborts the run, which the fuzzer records as a crash for that input.
        for (QChar c : title) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                std::abort();
        }
    }
    return 0;
}
