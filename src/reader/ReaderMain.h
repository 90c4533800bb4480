#pragma once

// The start of the reader process, shared by quilb-read-index and the test readers: parses
//   [--data BYTES] [--cpu SECONDS] [--parent PID] MODE FILE
// applies the limits before anything else (--data is a budget of memory on top of what the
// process holds at start, since sanitizer builds hold terabytes of shadow memory as data; --cpu
// limits CPU time; --parent names the program that started it, and the process ends when that
// program does), runs the mode named and writes the end frame after its records.

class FrameSink;

struct ReaderMode {
    const char* name;
    // Reads the file at `path` and writes its records to `sink`; 0 when the output is complete.
    int (*run)(const char* path, FrameSink& sink);
};

int runReader(int argc, char** argv, const ReaderMode* modes, int modeCount);
