#include "report/block_list.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace quorvel {
namespace {

// So large that a list of a hundred spans its small first block and several huge ones.
struct Wide {
    std::uint32_t id;
    std::array<char, 65536 - sizeof(std::uint32_t)> rest;
};

// Whether its blocks come from a BlockAhead or are made as needed.
void ExpectEveryValueInOrderAcrossItsBlocks(BlockList<Wide>& list) {
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(list.empty());
        for (std::uint32_t i = 0; i < 100; ++i) {
            Wide value;
            value.id = i;
            value.rest.back() = static_cast<char>(i);
            list.push_back(value);
            EXPECT_EQ(list.back().id, i);
        }
        ASSERT_EQ(list.size(), 100u);
        for (std::uint32_t i = 0; i < 100; ++i) {
            EXPECT_EQ(list[i].id, i);
            EXPECT_EQ(list[i].rest.back(), static_cast<char>(i));
        }
        std::vector<std::uint32_t> seen;
        for (const Wide& value : list) {
            seen.push_back(value.id);
        }
        ASSERT_EQ(seen.size(), 100u);
        for (std::uint32_t i = 0; i < 100; ++i) {
            EXPECT_EQ(seen[i], i);
        }
        list.clear();
    }
}

TEST(BlockListTest, KeepsEveryValueInOrderAcrossItsBlocks) {
    static_assert(BlockList<Wide>::kFirstBlock == 1 && BlockList<Wide>::kPerBlock == 32);
    BlockList<Wide> made;
    ExpectEveryValueInOrderAcrossItsBlocks(made);
    BlockAhead ahead(kHugePageBytes);
    BlockList<Wide> fromAhead(&ahead);
    ExpectEveryValueInOrderAcrossItsBlocks(fromAhead);
}

}  // namespace
}  // namespace quorvel
