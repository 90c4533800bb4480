#pragma once

// The reader process's output: frames (platform/RecordFrames.h) collected in a buffer and
// written to standard output a quarter of a megabyte at a time, so a large index costs few
// system calls and the program takes the first records while the later ones are read.

#include "platform/RecordFrames.h"

#include <cstdint>
#include <string>
#include <string_view>

class FrameSink {
public:
    ~FrameSink() { flush(); }
    void frame(char tag, std::string_view payload);
    // Writes the end frame and everything still buffered; false when the output could not be
    // written (the program reading it has gone).
    bool end();

private:
    bool flush();
    std::string m_buffer;
    std::uint64_t m_frames = 0;
    bool m_failed = false;
};
