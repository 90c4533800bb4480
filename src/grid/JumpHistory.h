#pragma once

// The page list's jump history: ten remembered positions (cursor row and top row), entry 0
// the newest. A push shifts every entry one place towards the end, losing the oldest; a pop
// returns entry 0 and moves entries 1 to 9 one place forward (entry 9 keeps its value). An
// entry of cursor row 0 and top row 0 counts as empty.

#include <array>

namespace grid {

class JumpHistory {
public:
    static constexpr int Size = 10;
    struct Entry {
        int cursorRow = 0;
        int topRow = 0;
    };

    void push(int cursorRow, int topRow);
    // The newest entry; isEmpty() tells whether it holds a position.
    Entry newest() const { return m_entries[0]; }
    bool isEmpty() const { return m_entries[0].cursorRow == 0 && m_entries[0].topRow == 0; }
    // Removes the newest entry and returns it.
    Entry pop();
    Entry at(int index) const { return m_entries[index]; }

private:
    std::array<Entry, Size> m_entries{};
};

} // namespace grid
