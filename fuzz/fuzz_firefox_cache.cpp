// Firefox cache2 entry files: the metadata found through the last 4 bytes, the key and the
// elements. The input is read whole and again in two pieces (as the reader reads a large
// entry: its start and its end), which must agree whenever both are complete.

#include "catalogue/FirefoxCache.h"
#include "catalogue/HttpHead.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const catalogue::FirefoxEntryResult whole = catalogue::parseFirefoxEntry(catalogue::FilePieces::whole(bytes));
    if (whole.tailNeeded != 0)
        std::abort(); // the whole file is always enough
    if (whole.response) {
        (void)catalogue::parseHttpHead(whole.response->head);
        if (whole.response->bodyOffset + whole.response->bodyLength > qint64(size))
            std::abort();
    }
    const qsizetype half = bytes.size() / 2;
    const catalogue::FilePieces pieces{bytes.left(half / 2), bytes.right(half), bytes.size()};
    const catalogue::FirefoxEntryResult part = catalogue::parseFirefoxEntry(pieces);
    if (part.response &&
        (!whole.response || part.response->url != whole.response->url || part.response->head != whole.response->head))
        std::abort();
    return 0;
}
