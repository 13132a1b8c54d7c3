#include "platform/background_sync.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

namespace quorvel {
namespace {

// A sync asked for just before Finish is still made, and its failure given.
TEST(BackgroundSyncTest, FinishGivesTheErrorOfASyncAskedFor) {
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    {
        BackgroundSync idle(pipe[1]);
        EXPECT_EQ(idle.Finish(), 0);
    }
    {
        BackgroundSync failing(pipe[1]);  // a pipe cannot be synced
        failing.Request();
        EXPECT_EQ(failing.Finish(), EINVAL);
    }
    ::close(pipe[0]);
    ::close(pipe[1]);
}

}  // namespace
}  // namespace quorvel
