/*
 * Checks a writer that takes texts through HandOver and passes them to a callback, here one that
 * appends to a RecordingSink. Each test hands over numbered lines, then lets Drain or the end of
 * the writer's scope finish the work before it compares the sink with what was handed over. The
 * sink is declared first because the callback holds a reference to it and must not outlive it.
 */
#include "platform/text_written_behind.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/failure.h"

namespace quorvel {
namespace {

// Keeps what it is given; the write numbered `failing` (from 1) throws instead.
class RecordingSink {
public:
    explicit RecordingSink(int failing = 0) : failing_(failing) {}

    void Write(std::string_view lines) {
        const std::lock_guard lock(mutex_);
        // Counting comes before the append, so a failing write leaves no text behind. The count
        // starts at 1 here, so the default of 0 matches no write.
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
    std::mutex mutex_;
};

std::string TextNumber(int i) { return "line " + std::to_string(i) + "\r\n"; }

std::function<void(std::string_view)> WritingTo(RecordingSink& sink) {
    return [&sink](std::string_view text) { sink.Write(text); };
}

TEST(TextWrittenBehindTest, WritesEveryTextInOrderAndHandsBackEmptyTextsWithRoom) {
    RecordingSink sink;
    std::string expected;
    std::size_t roomHandedBack = 0;
    {
        TextWrittenBehind behind(WritingTo(sink));
        for (int i = 0; i < 500; ++i) {
            std::string lines = TextNumber(i) + std::string(1000, 'x');
            expected += lines;
            behind.HandOver(lines);
            EXPECT_TRUE(lines.empty());
            // The maximum over the loop is kept because an early call may hand back a string that
            // has held nothing yet. At 1000 characters and more, the room cannot be a string's
            // built-in short buffer.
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

TEST(TextWrittenBehindTest, AFailedWriteIsThrownOnceAndNothingAfterItIsWritten) {
    RecordingSink sink(2);
    TextWrittenBehind behind(WritingTo(sink));
    int thrown = 0;
    for (int i = 0; i < 20; ++i) {
        std::string lines = TextNumber(i);
        try {
            behind.HandOver(lines);
        } catch (const InOutError& error) {
            EXPECT_STREQ(error.what(), "No space left on device");
            ++thrown;
        }
    }
    // The failure may surface in a later HandOver or only here, depending on timing, so both
    // places add to one count.
    try {
        behind.Drain();
    } catch (const InOutError&) {
        ++thrown;
    }
    EXPECT_EQ(thrown, 1);
    EXPECT_FALSE(behind.WaitUntilWritten());
    // Text 0 alone also shows that it was not joined with text 1 into one write.
    EXPECT_EQ(sink.Written(), TextNumber(0));
}

// None, fewer than wake the thread, and more than it holds.
TEST(TextWrittenBehindTest, WritesWhatIsLeftWhenItGoes) {
    for (const int count : {0, 2, 9}) {
        SCOPED_TRACE(count);
        RecordingSink sink;
        std::string expected;
        {
            TextWrittenBehind behind(WritingTo(sink));
            for (int i = 0; i < count; ++i) {
                std::string lines = TextNumber(i);
                expected += lines;
                behind.HandOver(lines);
            }
        }
        // Read only after the inner scope has closed, since the destructor does the last writes.
        EXPECT_EQ(sink.Written(), expected);
    }
}

}  // namespace
}  // namespace quorvel
