#pragma once

// The process's heap as the system sees it.

namespace platform {

// Gives the heap's free pages back to the system. Building a large catalogue frees far more
// than it keeps (the assembly's sorted lists, the texts of the list files it wrote); the C
// library keeps such memory for later allocations, so the program would go on holding its
// peak. Cost: a pass over the heap's free lists, a few milliseconds.
void returnFreeMemory();

// Sets the heap up for a program whose large texts and arrays (megabytes each at 200,000 pages)
// are made and dropped again while it builds a catalogue: every block of 4 MiB or more gets
// pages of its own, which go back to the system the moment the block is freed. Left to itself
// the C library raises that bound after the first large block is freed, and the later large
// blocks then come from the shared heap, where their room stays in use by the process long
// after they are gone. Call once, before the first catalogue is built.
void configureHeap();

} // namespace platform
