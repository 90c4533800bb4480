#pragma once

// The framed form in which the index reader process (quilb-read-index) hands its records to the
// program. Written by the child, checked by the parent (ReaderProcess); both include this header,
// which needs nothing beyond the standard library so that the child links no Qt.
//
// A frame is one tag byte, its payload's length as a 32-bit little-endian number, then the
// payload. A payload is a sequence of fields: 8-, 32- and 64-bit little-endian numbers and byte
// strings (a 32-bit length, then the bytes). What the tags and fields mean is the mode's own
// (for example catalogue/Ie5Index.cpp); one tag is common to all modes: the last frame of a
// complete output is EndTag, whose payload is the number of frames before it as a 64-bit
// number. Output that stops before that frame, or goes on after it, is damaged.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace platform::frames {

inline constexpr char EndTag = 'Z';
// No payload is longer than this; a longer one is malformed output.
inline constexpr std::uint32_t MaxPayload = 16u * 1024 * 1024;
// Bytes before a frame's payload: the tag and the length.
inline constexpr std::size_t HeaderBytes = 5;

// Builds a frame's payload field by field.
class Payload {
public:
    void u8(std::uint8_t v) { m_bytes.push_back(char(v)); }
    void u32(std::uint32_t v) { put(v, 4); }
    void u64(std::uint64_t v) { put(v, 8); }
    void bytes(std::string_view text) {
        u32(std::uint32_t(text.size()));
        m_bytes.append(text);
    }
    void clear() { m_bytes.clear(); }
    const std::string& data() const { return m_bytes; }

private:
    void put(std::uint64_t v, int n) {
        for (int i = 0; i < n; ++i)
            m_bytes.push_back(char((v >> (8 * i)) & 0xFF));
    }
    std::string m_bytes;
};

// Appends one whole frame to `out`.
inline void appendFrame(std::string& out, char tag, std::string_view payload) {
    out.push_back(tag);
    const auto n = std::uint32_t(payload.size());
    for (int i = 0; i < 4; ++i)
        out.push_back(char((n >> (8 * i)) & 0xFF));
    out.append(payload);
}

// Reads the fields of one payload in order. Every read checks the bytes left; once one fails the
// cursor stays failed, so a decoder may read all its fields and test ok() once at the end.
class Cursor {
public:
    explicit Cursor(std::string_view payload) : m_rest(payload) {}

    std::uint8_t u8() { return std::uint8_t(take(1)); }
    std::uint32_t u32() { return std::uint32_t(take(4)); }
    std::uint64_t u64() { return take(8); }
    std::string_view bytes() {
        const std::uint32_t n = u32();
        if (!m_ok || n > m_rest.size()) {
            m_ok = false;
            return {};
        }
        const std::string_view out = m_rest.substr(0, n);
        m_rest.remove_prefix(n);
        return out;
    }
    // True when every read so far found its bytes.
    bool ok() const { return m_ok; }
    // True when every read found its bytes and nothing is left over.
    bool done() const { return m_ok && m_rest.empty(); }

private:
    std::uint64_t take(std::size_t n) {
        if (!m_ok || m_rest.size() < n) {
            m_ok = false;
            return 0;
        }
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < n; ++i)
            v |= std::uint64_t(std::uint8_t(m_rest[i])) << (8 * i);
        m_rest.remove_prefix(n);
        return v;
    }
    std::string_view m_rest;
    bool m_ok = true;
};

} // namespace platform::frames
