// Body decoding: the first byte chooses the Content-Encoding, the rest is the stored body.
// The output never exceeds the limit asked for, and the start asked for of a sound body is the
// start of the whole. (Of a damaged body the decoders may give more or less before the damage,
// as their output buffers differ in size.)

#include "catalogue/BodyDecoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    static const char* const encodings[] = {"gzip",     "deflate",  "br",       "zstd",
                                            "identity", "gzip, br", "br, zstd", "x-gzip"};
    const QString encoding = QString::fromLatin1(encodings[data[0] % std::size(encodings)]);
    const QByteArray body(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    constexpr qsizetype Limit = 1 << 20;
    const std::optional<catalogue::DecodedBody> whole = catalogue::decodeBody(body, encoding, Limit);
    if (whole && whole->bytes.size() > Limit)
        std::abort();
    const std::optional<catalogue::DecodedBody> start = catalogue::decodeBody(body, encoding, 8192);
    if (start && start->bytes.size() > 8192)
        std::abort();
    if (whole && whole->complete && start && !whole->bytes.startsWith(start->bytes))
        std::abort();
    return 0;
}
