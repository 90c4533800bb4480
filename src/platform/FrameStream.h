#pragma once

// Splits the output of the index reader process into its frames (RecordFrames.h) as the bytes
// arrive, and checks what the framing promises: each payload's length within its limit and the
// whole output's, the end frame last with the number of frames before it, nothing after it.
// Each complete frame goes to the handler at once, so the records are taken while the child is
// still reading; the handler checks the payload's fields and says whether it was well formed.
//
// Feeding costs one copy of the bytes that end in an incomplete frame; the rest is handed over
// where it lies.

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

class FrameStream {
public:
    // Takes one frame other than the end frame; false when its payload is malformed.
    using Handler = std::function<bool(char tag, std::string_view payload)>;

    FrameStream(Handler handler, std::uint64_t maxBytes);

    // Takes the next bytes of the output; false once the output is malformed (the rest is then
    // ignored, error() says why).
    bool feed(std::string_view bytes);
    // The output ended: true when it was complete and well formed.
    bool finish();

    const QString& error() const { return m_error; }
    std::uint64_t frames() const { return m_frames; }

private:
    // Hands over the complete frames at the front of `bytes`; returns how many bytes they took.
    std::size_t takeFrames(std::string_view bytes);
    bool fail(const QString& why);

    Handler m_handler;
    std::uint64_t m_maxBytes;
    std::uint64_t m_total = 0;
    std::uint64_t m_frames = 0;
    std::string m_pending; // the start of a frame whose rest has not arrived
    bool m_ended = false;
    QString m_error;
};

} // namespace platform
