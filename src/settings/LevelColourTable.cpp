#include "settings/LevelColourTable.h"

namespace settings {

std::array<int, 10> levelColourTable(int topColor) {
    static constexpr char digits[] = "1250360125";
    // Out-of-range settings start at the nearest valid digit rather than reading outside.
    int start = topColor < 1 ? 1 : (topColor > 10 ? 10 : topColor);
    std::array<int, 10> table{};
    for (int i = 0; i < 10; ++i)
        table[i] = digits[(start - 1 + i) % 10] - '0';
    return table;
}

} // namespace settings
