#pragma once

#include <array>

namespace settings {

// The level colour table: ten palette numbers taken from the digits of "1250360125" starting
// at digit number `topColor` (1 to 10), wrapping from the tenth digit back to the first. A row
// of level L is coloured with entry (L - 1) modulo 8.
std::array<int, 10> levelColourTable(int topColor);

} // namespace settings
