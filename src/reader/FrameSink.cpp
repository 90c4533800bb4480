#include "FrameSink.h"

#include <cerrno>

#include <unistd.h>

namespace {
constexpr std::size_t FlushBytes = 256 * 1024;
}

void FrameSink::frame(char tag, std::string_view payload) {
    platform::frames::appendFrame(m_buffer, tag, payload);
    ++m_frames;
    if (m_buffer.size() >= FlushBytes)
        flush();
}

bool FrameSink::end() {
    platform::frames::Payload count;
    count.u64(m_frames);
    platform::frames::appendFrame(m_buffer, platform::frames::EndTag, count.data());
    return flush();
}

bool FrameSink::flush() {
    std::size_t at = 0;
    while (!m_failed && at < m_buffer.size()) {
        const ssize_t n = ::write(1, m_buffer.data() + at, m_buffer.size() - at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            m_failed = true;
        else
            at += std::size_t(n);
    }
    m_buffer.clear();
    return !m_failed;
}
