/*
 * Answers range requests from the two loaded ends of a file; `bytes` leaves every bounds check to
 * `has`.
 */
#include "catalogue/CachedResponse.h"

namespace catalogue {

bool FilePieces::has(qint64 offset, qint64 length) const {
    if (offset < 0 || length < 0 || offset > size || length > size - offset)
        return false;
    if (offset + length <= head.size())
        return true;
    const qint64 tailStart = size - tail.size();
    // A range that runs past the head counts only when the tail alone covers it.
    return offset >= tailStart;
}

QByteArray FilePieces::bytes(qint64 offset, qint64 length) const {
    if (!has(offset, length))
        return {};
    if (offset + length <= head.size())
        return head.mid(qsizetype(offset), qsizetype(length));
    return tail.mid(qsizetype(offset - (size - tail.size())), qsizetype(length));
}

} // namespace catalogue
