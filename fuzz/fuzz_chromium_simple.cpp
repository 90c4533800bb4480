// Chromium Simple cache entry files ("_0"): header, key, the two end records, stream 0's
// response information. Read whole and in two pieces, which must agree when both are enough.

#include "catalogue/ChromiumSimpleCache.h"
#include "catalogue/HttpHead.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const catalogue::ChromiumEntryResult whole = catalogue::parseSimpleEntry(catalogue::FilePieces::whole(bytes));
    if (whole.headNeeded != 0 || whole.tailNeeded != 0)
        std::abort();
    if (whole.response) {
        (void)catalogue::parseHttpHead(whole.response->head);
        if (whole.response->bodyOffset < 0 || whole.response->bodyLength < 0 ||
            whole.response->bodyOffset + whole.response->bodyLength > qint64(size))
            std::abort();
    }
    const qsizetype half = bytes.size() / 2;
    const catalogue::FilePieces pieces{bytes.left(half), bytes.right(half / 2), bytes.size()};
    const catalogue::ChromiumEntryResult part = catalogue::parseSimpleEntry(pieces);
    if (part.response &&
        (!whole.response || part.response->url != whole.response->url || part.response->head != whole.response->head))
        std::abort();
    // The response information alone, as the blockfile reader takes it.
    QByteArray head;
    quint64 time = 0;
    (void)catalogue::parseResponseInfo(bytes, head, time);
    return 0;
}
