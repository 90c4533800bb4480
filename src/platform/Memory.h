#pragma once

// The process's heap as the system sees it.

namespace platform {

// Gives the heap's free pages back to the system. Building a large catalogue frees far more
// than it keeps (the assembly's sorted lists, the texts of the list files it wrote); the C
// library keeps such memory for later allocations, so the program would go on holding its
// peak. Cost: a pass over the heap's free lists, a few milliseconds.
void returnFreeMemory();

} // namespace platform
