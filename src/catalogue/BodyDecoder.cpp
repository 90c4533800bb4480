/*
 * Turns a compressed body into plain bytes of bounded size. decodeBody undoes the codings one
 * after the other, each decoder taking the whole output of the one before as its input. The zlib,
 * Brotli and zstd loops have one shape: makeRoom adds space, the library fills some of it, `used`
 * counts the bytes really written, and the buffer is trimmed to `used` at the end. A loop ends at
 * the end of the stream, on damage, when the input runs out or when `maxBytes` is reached; only
 * the first sets `complete`.
 */
#include "catalogue/BodyDecoder.h"

#include <brotli/decode.h>
#include <zlib.h>
#include <zstd.h>

#include <QList>

#include <memory>

namespace catalogue {

namespace {

constexpr qsizetype Chunk = 64 * 1024;

// Grows `out` by up to one chunk, never past `maxBytes`; the room made, 0 when full.
qsizetype makeRoom(QByteArray& out, qsizetype used, qsizetype maxBytes) {
    // With `maxBytes` 100000 the rooms are 65536, then 34464, then 0, which ends the caller's
    // loop.
    const qsizetype room = std::min(Chunk, maxBytes - used);
    if (room <= 0)
        return 0;
    // Sized from `used`, not from the current size, so space the last call left unfilled is
    // offered again. The resize may move the buffer: callers must take their output pointer after
    // it.
    out.resize(used + room);
    return room;
}

// zlib: windowBits 15 + 16 reads gzip, 15 zlib-wrapped, -15 raw deflate.
std::optional<DecodedBody> inflateWith(const QByteArray& in, int windowBits, qsizetype maxBytes) {
    z_stream z{};
    if (inflateInit2(&z, windowBits) != Z_OK)
        return std::nullopt;
    // Made only after inflateInit2 succeeded; it frees zlib's inner state, while `z` itself stays
    // on the stack.
    const std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&z, inflateEnd);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = uInt(in.size());
    DecodedBody body;
    qsizetype used = 0;
    int rc = Z_OK;
    for (;;) {
        const qsizetype room = makeRoom(body.bytes, used, maxBytes);
        if (room == 0)
            break;
        z.next_out = reinterpret_cast<Bytef*>(body.bytes.data() + used);
        z.avail_out = uInt(room);
        rc = inflate(&z, Z_NO_FLUSH);
        used += room - qsizetype(z.avail_out);
        if (rc == Z_STREAM_END) {
            // A gzip body may hold several members one after the other.
            if (windowBits > 15 && z.avail_in > 0 && inflateReset(&z) == Z_OK)
                continue;
            body.complete = true;
            break;
        }
        // Input used up with output space left means the body was cut short. With the output full,
        // zlib may still hold bytes, so the loop goes round again.
        if (rc != Z_OK || (z.avail_in == 0 && z.avail_out > 0))
            break;
    }
    body.bytes.resize(used);
    // Z_OK and Z_BUF_ERROR without output mean too little input or no room, not damage: they give
    // an empty, incomplete body.
    if (used == 0 && !body.complete && rc != Z_OK && rc != Z_BUF_ERROR)
        return std::nullopt;
    return body;
}

std::optional<DecodedBody> inflateDeflate(const QByteArray& in, qsizetype maxBytes) {
    // RFC 9110 says zlib-wrapped; some servers send raw deflate. The zlib header is checked by
    // its first two bytes (CM 8 and the check bits).
    const bool wrapped =
        in.size() >= 2 && (uchar(in.at(0)) & 0x0F) == 8 && ((uchar(in.at(0)) << 8) | uchar(in.at(1))) % 31 == 0;
    // For example 78 9C: the low four bits of 78 are 8, and 0x789C = 30876 = 31 * 996, so it is
    // read as zlib-wrapped. Fewer than two bytes are read as raw.
    return inflateWith(in, wrapped ? 15 : -15, maxBytes);
}

std::optional<DecodedBody> decodeBrotli(const QByteArray& in, qsizetype maxBytes) {
    BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
    if (!state)
        return std::nullopt;
    const std::unique_ptr<BrotliDecoderState, void (*)(BrotliDecoderState*)> guard(state, BrotliDecoderDestroyInstance);
    size_t availIn = size_t(in.size());
    const uint8_t* nextIn = reinterpret_cast<const uint8_t*>(in.constData());
    DecodedBody body;
    qsizetype used = 0;
    bool failed = false;
    for (;;) {
        const qsizetype room = makeRoom(body.bytes, used, maxBytes);
        if (room == 0)
            break;
        size_t availOut = size_t(room);
        uint8_t* nextOut = reinterpret_cast<uint8_t*>(body.bytes.data() + used);
        const BrotliDecoderResult rc =
            BrotliDecoderDecompressStream(state, &availIn, &nextIn, &availOut, &nextOut, nullptr);
        // Counted before the result is looked at, so bytes written by a call that then fails are
        // kept.
        used += room - qsizetype(availOut);
        if (rc == BROTLI_DECODER_RESULT_SUCCESS) {
            body.complete = true;
            break;
        }
        if (rc == BROTLI_DECODER_RESULT_ERROR) {
            failed = true;
            break;
        }
        // The remaining result, more output needed, falls through to another round with new room.
        if (rc == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT)
            break;
    }
    body.bytes.resize(used);
    if (failed && used == 0)
        return std::nullopt;
    return body;
}

std::optional<DecodedBody> decodeZstd(const QByteArray& in, qsizetype maxBytes) {
    ZSTD_DStream* stream = ZSTD_createDStream();
    if (!stream)
        return std::nullopt;
    const std::unique_ptr<ZSTD_DStream, size_t (*)(ZSTD_DStream*)> guard(stream, ZSTD_freeDStream);
    // Browsers refuse windows above 8 MB; so does this reader, which bounds its memory.
    ZSTD_DCtx_setParameter(stream, ZSTD_d_windowLogMax, 23);
    ZSTD_inBuffer input{in.constData(), size_t(in.size()), 0};
    DecodedBody body;
    qsizetype used = 0;
    bool failed = false;
    size_t rc = 1;
    for (;;) {
        const qsizetype room = makeRoom(body.bytes, used, maxBytes);
        if (room == 0)
            break;
        ZSTD_outBuffer output{body.bytes.data() + used, size_t(room), 0};
        rc = ZSTD_decompressStream(stream, &output, &input);
        used += qsizetype(output.pos);
        if (ZSTD_isError(rc)) {
            failed = true;
            break;
        }
        // A result of 0 ends one frame only; with input left, the next round starts on the frame
        // that follows.
        if (rc == 0 && input.pos == input.size) {
            body.complete = true;
            break;
        }
        if (input.pos == input.size && output.pos < output.size)
            break;
    }
    body.bytes.resize(used);
    if (failed && used == 0)
        return std::nullopt;
    return body;
}

} // namespace

std::optional<DecodedBody> decodeBody(const QByteArray& encoded, const QString& contentEncoding, qsizetype maxBytes) {
    DecodedBody body{encoded, true};
    if (maxBytes < 0)
        maxBytes = 0;
    const QList<QStringView> codings = QStringView(contentEncoding).split(u',', Qt::SkipEmptyParts);
    // "gzip, br" undoes br first, then gzip. `maxBytes` also bounds the result in between, so a
    // cut there leaves the next decoder a shortened input.
    for (qsizetype i = codings.size() - 1; i >= 0; --i) {
        const QString coding = codings.at(i).trimmed().toString().toLower();
        std::optional<DecodedBody> step;
        if (coding.isEmpty() || coding == QLatin1String("identity"))
            continue;
        if (coding == QLatin1String("gzip") || coding == QLatin1String("x-gzip"))
            step = inflateWith(body.bytes, 15 + 16, maxBytes);
        else if (coding == QLatin1String("deflate"))
            step = inflateDeflate(body.bytes, maxBytes);
        else if (coding == QLatin1String("br"))
            step = decodeBrotli(body.bytes, maxBytes);
        else if (coding == QLatin1String("zstd"))
            step = decodeZstd(body.bytes, maxBytes);
        else
            return std::nullopt;
        if (!step)
            return std::nullopt;
        // A cut in an earlier step must stay visible even when a later decoder reaches the end of
        // its stream.
        step->complete = step->complete && body.complete;
        body = std::move(*step);
    }
    // Only a body with no coding undone can be too long here, since each decoder stops at
    // `maxBytes`: 10000 plain bytes with a limit of 8192 become 8192, incomplete.
    if (body.bytes.size() > maxBytes) {
        body.bytes.truncate(maxBytes);
        body.complete = false;
    }
    return body;
}

} // namespace catalogue
