// The index file scanners: cache subfolder records and history records from raw bytes. The
// cache index list they give goes into the folder scan file, so it must read back from its text.

#include "catalogue/CacheIndexList.h"
#include "catalogue/CacheIndexReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    catalogue::CacheIndexList list;
    catalogue::scanCacheIndexBytes(bytes, QStringLiteral("cache1"), list);
    if (list.size() > 0 && !catalogue::CacheIndexList::fromText(list.text()))
        std::abort();
    (void)catalogue::scanHistoryIndexBytes(bytes, true);
    return 0;
}
