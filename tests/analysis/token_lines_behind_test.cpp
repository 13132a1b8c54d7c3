/*
 * Feeds a TokenLinesBehind texts and compares what reached an in-memory sink with what was handed
 * over. HandOver takes a text out of the caller's string, and the result is compared after Drain
 * or after the object's scope has ended. The sink is declared before the object in each test, so
 * it outlives it and can still be read.
 */
#include "analysis/token_lines_behind.h"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "analysis/marked_lines.h"
#include "platform/failure.h"

namespace quorvel {
namespace {

// Keeps what it is given; the write numbered `failing` (from 1) throws instead.
class RecordingSink final : public TokenLinesSink {
public:
    explicit RecordingSink(int failing = 0) : failing_(failing) {}

    void Write(std::string_view lines) override {
        const std::lock_guard lock(mutex_);
        // The count goes up before the comparison, so the first write is number 1 and the default
        // of 0 matches none. With failing = 2 the first text is kept and the second throws before
        // it is appended.
        if (++writes_ == failing_) {
            throw InOutError("No space left on device");
        }
        written_ += lines;
    }

    std::string Written() {
        const std::lock_guard lock(mutex_);
        return written_;
    }

private:
    int failing_;
    int writes_ = 0;
    std::string written_;
    // Guards writes_ and written_, so that a test may read the text while another thread is in
    // Write.
    std::mutex mutex_;
};

std::string TextNumber(int i) { return "line " + std::to_string(i) + "\r\n"; }

TEST(TokenLinesBehindTest, WritesEveryTextInOrderAndHandsBackEmptyTextsWithRoom) {
    RecordingSink sink;
    std::string expected;
    std::size_t roomHandedBack = 0;
    {
        TokenLinesBehind behind(sink);
        for (int i = 0; i < 500; ++i) {
            std::string lines = TextNumber(i) + std::string(1000, 'x');
            expected += lines;
            behind.HandOver(lines);
            EXPECT_TRUE(lines.empty());
            // The largest capacity is kept because not every string has to come back with room:
            // one with at least 1000 bytes is enough, and a fresh empty string has far less.
            roomHandedBack = std::max(roomHandedBack, lines.capacity());
        }
        std::string none;
        behind.HandOver(none);  // nothing to write, and no text taken for it
        behind.Drain();
        EXPECT_EQ(sink.Written(), expected);
        EXPECT_TRUE(behind.WaitUntilWritten());
    }
    EXPECT_GE(roomHandedBack, 1000u);
}

TEST(TokenLinesBehindTest, AFailedWriteIsThrownOnceAndNothingAfterItIsWritten) {
    RecordingSink sink(2);
    TokenLinesBehind behind(sink);
    int thrown = 0;
    // The failure of the second write may surface in a later HandOver or not until Drain, so both
    // places count it and the sum has to be 1.
    for (int i = 0; i < 20; ++i) {
        std::string lines = TextNumber(i);
        try {
            behind.HandOver(lines);
        } catch (const InOutError& error) {
            EXPECT_STREQ(error.what(), "No space left on device");
            ++thrown;
        }
    }
    try {
        behind.Drain();
    } catch (const InOutError&) {
        ++thrown;
    }
    EXPECT_EQ(thrown, 1);
    EXPECT_FALSE(behind.WaitUntilWritten());
    EXPECT_EQ(sink.Written(), TextNumber(0));
}

TEST(TokenLinesBehindTest, WritesWhatIsLeftWhenItGoes) {
    RecordingSink sink;
    std::string expected;
    {
        // Drain is left out here on purpose of the check: the end of the scope alone has to get
        // the remaining texts to the sink.
        TokenLinesBehind behind(sink);
        for (int i = 0; i < 9; ++i) {
            std::string lines = TextNumber(i);
            expected += lines;
            behind.HandOver(lines);
        }
    }
    EXPECT_EQ(sink.Written(), expected);
}

}  // namespace
}  // namespace quorvel
