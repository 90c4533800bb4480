// The index file scanners: cache subfolder records and history records from raw bytes.

#include "catalogue/CacheIndexList.h"
#include "catalogue/CacheIndexReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    catalogue::CacheIndexList list;
    catalogue::scanCacheIndexBytes(bytes, QStringLiteral("cache1"), list);
    (void)list.text();
    (void)catalogue::scanHistoryIndexBytes(bytes, true);
    return 0;
}
