#pragma once

// Undoing the Content-Encoding of a cached body: gzip (also "x-gzip"), deflate (zlib-wrapped
// or raw, as servers send both), br (Brotli) and zstd, applied in the reverse order of the
// header's list. "identity" and an empty header leave the bytes as they are.
//
// Cost: linear in the output; the output is cut at `maxBytes`, so a few bytes that inflate
// to gigabytes cost at most `maxBytes` of memory and the time to make them.

#include <QByteArray>
#include <QString>

#include <optional>

namespace catalogue {

// What a prefix of an encoded body gives: the decoded bytes up to `maxBytes`.
// `complete` is false when the input ended before the encoded stream did (a body cut short,
// or only its start given) or the output was cut at `maxBytes`.
struct DecodedBody {
    QByteArray bytes;
    bool complete = false;
};

// Decodes `encoded` as `contentEncoding` says. Nothing when the encoding is unknown or the
// bytes are not a valid stream of it (damage before any output counts as invalid; damage
// after some output keeps what came before, with `complete` false).
std::optional<DecodedBody> decodeBody(const QByteArray& encoded, const QString& contentEncoding, qsizetype maxBytes);

} // namespace catalogue
