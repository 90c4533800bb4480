#include "util/FreeStorage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Emptied by assignment from braces, a vector keeps its capacity; freeStorage must not.
TEST(FreeStorage, EmptiesAVectorAndGivesItsCapacityBack) {
    std::vector<int> v(100000, 7);
    util::freeStorage(v);
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(v.capacity(), 0u);
    v.push_back(1); // still usable
    EXPECT_EQ(v.size(), 1u);
}

} // namespace
