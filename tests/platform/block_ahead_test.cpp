#include "platform/block_ahead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>
#include <thread>

namespace quorvel {
namespace {

constexpr std::size_t kBytes = 3 * 4096 + 5;  // the last page only partly the block's

// Blocks of the size asked for, each one whole and its own and on a huge page boundary; one is
// held ahead while in use.
TEST(BlockAheadTest, GivesWholeBlocksAndHoldsOneAhead) {
    BlockAhead ahead(kBytes);
    EXPECT_EQ(ahead.HeldBytes(), 0u);
    AlignedBlock first = ahead.Take();
    EXPECT_EQ(ahead.HeldBytes(), kBytes);
    AlignedBlock second = ahead.Take();
    ASSERT_NE(first.get(), second.get());
    for (const char* start : {first.get(), second.get()}) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(start) % kHugePageBytes, 0u);
    }
    std::memset(first.get(), 'a', kBytes);
    std::memset(second.get(), 'b', kBytes);
    EXPECT_EQ(first[kBytes - 1], 'a');
    EXPECT_EQ(second[0], 'b');

    ahead.Drop();
    EXPECT_EQ(ahead.HeldBytes(), 0u);
    EXPECT_NE(ahead.Take(), nullptr);
}

// A block that the thread failed to make fails the Take that needed it, as making it there
// would have; the Take after it gets a block again.
TEST(BlockAheadTest, AFailureOnTheThreadReachesTheTakeThatNeededTheBlock) {
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> failOnThread = true;
    BlockAhead ahead(kBytes, [&](std::size_t bytes) {
        if (std::this_thread::get_id() != caller && failOnThread.exchange(false)) {
            throw std::bad_alloc();
        }
        return MakeAlignedBlock(bytes);
    });
    EXPECT_NE(ahead.Take(), nullptr);  // made here: none was made ahead yet
    EXPECT_THROW(ahead.Take(), std::bad_alloc);
    EXPECT_NE(ahead.Take(), nullptr);
    EXPECT_FALSE(failOnThread);
}

}  // namespace
}  // namespace quorvel
