/*
 * Cuts a byte stream into tagged frames, whatever the sizes of the pieces it arrives in. feed
 * passes the bytes to takeFrames, which calls the handler per complete frame and reports how much
 * it used; the rest waits in m_pending. Frames are handed over before the end frame confirms their
 * count, so the records count as complete only once finish returns true.
 */
#include "platform/FrameStream.h"

#include "platform/RecordFrames.h"

namespace platform {

FrameStream::FrameStream(Handler handler, std::uint64_t maxBytes)
    : m_handler(std::move(handler)), m_maxBytes(maxBytes) {}

bool FrameStream::fail(const QString& why) {
    // The first error is kept, since later ones may merely follow from it.
    if (m_error.isEmpty())
        m_error = why;
    return false;
}

std::size_t FrameStream::takeFrames(std::string_view bytes) {
    std::size_t at = 0;
    while (m_error.isEmpty() && bytes.size() - at >= frames::HeaderBytes) {
        if (m_ended) {
            fail(QStringLiteral("output after its end"));
            break;
        }
        const char tag = bytes[at];
        std::uint32_t length = 0;
        // Least significant byte first: 2C 01 00 00 gives 0x2C + (0x01 << 8) = 300.
        for (int i = 0; i < 4; ++i)
            length |= std::uint32_t(std::uint8_t(bytes[at + 1 + std::size_t(i)])) << (8 * i);
        // Checked before waiting for the payload, so an oversized length fails at once instead of
        // filling m_pending.
        if (length > frames::MaxPayload) {
            fail(QStringLiteral("frame too long"));
            break;
        }
        if (bytes.size() - at - frames::HeaderBytes < length)
            break;
        // The payload is a view into the caller's bytes or m_pending, so a handler must copy what
        // it keeps.
        const std::string_view payload = bytes.substr(at + frames::HeaderBytes, length);
        at += frames::HeaderBytes + length;
        if (tag == frames::EndTag) {
            frames::Cursor c(payload);
            const std::uint64_t count = c.u64();
            if (!c.done() || count != m_frames) {
                fail(QStringLiteral("wrong end frame"));
                break;
            }
            m_ended = true;
            continue;
        }
        ++m_frames;
        if (!m_handler(tag, payload)) {
            fail(QStringLiteral("malformed record"));
            break;
        }
    }
    return at;
}

bool FrameStream::feed(std::string_view bytes) {
    if (!m_error.isEmpty())
        return false;
    m_total += bytes.size();
    if (m_total > m_maxBytes)
        return fail(QStringLiteral("too much output"));
    if (m_pending.empty()) {
        const std::size_t used = takeFrames(bytes);
        m_pending.assign(bytes.substr(used));
    } else {
        m_pending.append(bytes);
        const std::size_t used = takeFrames(m_pending);
        m_pending.erase(0, used);
    }
    return m_error.isEmpty();
}

bool FrameStream::finish() {
    if (!m_error.isEmpty())
        return false;
    // Leftovers shorter than a header never enter the loop of takeFrames, so stray bytes after the
    // end frame are caught here.
    if (!m_pending.empty())
        return fail(m_ended ? QStringLiteral("output after its end") : QStringLiteral("output cut off"));
    if (!m_ended)
        return fail(QStringLiteral("output cut off"));
    return true;
}

} // namespace platform
