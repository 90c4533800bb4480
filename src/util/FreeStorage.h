#pragma once

// Emptying a container so that its memory goes with its items.

namespace util {

// Empties `container` and gives its storage back. `v = {}` does not do that for a std::vector:
// the braces choose the assignment from an initializer list, which keeps the capacity, so an
// array let go that way goes on holding all the memory it ever had (at 200,000 pages megabytes
// each, for as long as its owner lives).
template <typename Container> void freeStorage(Container& container) {
    Container().swap(container);
}

} // namespace util
