#include "cli/background_output.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace quorvel {
namespace {

TEST(BackgroundOutputTest, WritesEveryBlockInOrderByTheTimeItIsFinished) {
    // None, fewer blocks than it holds, and many more.
    for (int count : {0, 3, 500}) {
        SCOPED_TRACE(count);
        std::ostringstream out;
        std::string expected;
        {
            BackgroundOutput output(out);
            for (int i = 0; i < count; ++i) {
                std::string block = "block " + std::to_string(i) + "\n";
                expected += block;
                output.Write(block);
                EXPECT_TRUE(block.empty());
            }
            if (count == 500) {
                output.Finish();
                EXPECT_EQ(out.str(), expected);
                // Finishing twice, or once more on the way out, changes nothing.
                output.Finish();
            }
        }
        EXPECT_EQ(out.str(), expected);
    }
}

}  // namespace
}  // namespace quorvel
