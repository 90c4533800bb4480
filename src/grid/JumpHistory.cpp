/*
 * Shifts entries so index 0 stays newest; push copies from the end down, so no entry is
 * overwritten before it moves.
 */
#include "grid/JumpHistory.h"

namespace grid {

void JumpHistory::push(int cursorRow, int topRow) {
    for (int i = Size - 1; i > 0; --i)
        m_entries[i] = m_entries[i - 1];
    m_entries[0] = {cursorRow, topRow};
}

JumpHistory::Entry JumpHistory::pop() {
    const Entry entry = m_entries[0];
    for (int i = 0; i < Size - 1; ++i)
        m_entries[i] = m_entries[i + 1];
    return entry;
}

} // namespace grid
