// Body decoding: the first byte chooses the Content-Encoding, the rest is the stored body.
// The output never exceeds the limit asked for, and a prefix asked for is a prefix of the
// whole.

#include "catalogue/BodyDecoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    static const char* const encodings[] = {"gzip", "deflate", "br", "zstd", "identity", "gzip, br", "br, zstd", "x-gzip"};
    const QString encoding = QString::fromLatin1(encodings[data[0] % std::size(encodings)]);
    const QByteArray body(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    constexpr qsizetype Limit = 1 << 20;
    const std::optional<catalogue::DecodedBody> whole = catalogue::decodeBody(body, encoding, Limit);
    if (whole && whole->bytes.size() > Limit)
        std::abort();
    const std::optional<catalogue::DecodedBody> start = catalogue::decodeBody(body, encoding, 8192);
    if (start && start->bytes.size() > 8192)
        std::abort();
    if (whole && start && !whole->bytes.startsWith(start->bytes))
        std::abort();
    return 0;
}
