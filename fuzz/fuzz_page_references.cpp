// The references of a cached page's text that its copy rewrites (src, background, srcset,
// href of <link>, <a> and <area>) and its <base href>: every place found lies inside the text.

#include "catalogue/BrowserCachePageCopy.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const catalogue::PageReference& r : catalogue::pageReferences(text)) {
        if (r.start < 0 || r.length < 0 || r.start + r.length > text.size())
            std::abort();
    }
    const catalogue::PageReference base = catalogue::baseReferenceOf(text);
    if (base.start < 0 || base.start + base.length > text.size())
        std::abort();
    return 0;
}
