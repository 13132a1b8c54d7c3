#include "report/background_records.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace quorvel {
namespace {

// Notes every record as a line of its kind, date text and hour; throws at the record asked for.
class NotingSink : public CallRecordSink {
public:
    explicit NotingSink(int failAt = -1) : failAt_(failAt) {}

    void AddCountedLine(const CountedLine& line) override {
        Note("line " + std::string(line.When.DateText) + " " + std::to_string(line.Hour));
    }
    void AddPricedCall(const PricedCall& call) override {
        Note("call " + std::string(call.When.DateText) + " " + std::to_string(call.StartHour));
    }

    std::vector<std::string> notes;

private:
    void Note(std::string note) {
        if (static_cast<int>(notes.size()) == failAt_) {
            throw std::runtime_error("sink failed");
        }
        notes.push_back(std::move(note));
    }

    int failAt_;
};

// Hands out `count` records, lines and calls in turn, each date text made for the call that
// hands it out and gone after it, as the analysis's are; gives what the sink should note.
std::vector<std::string> HandOut(CallRecordSink& sink, int count) {
    std::vector<std::string> expected;
    for (int i = 0; i < count; ++i) {
        std::string dateText = "day " + std::to_string(i);
        if (i % 3 == 2) {
            PricedCall call;
            call.When.DateText = dateText;
            call.StartHour = i % 24;
            sink.AddPricedCall(call);
            expected.push_back("call " + dateText + " " + std::to_string(i % 24));
        } else {
            CountedLine line;
            line.When.DateText = dateText;
            line.Hour = i % 24;
            sink.AddCountedLine(line);
            expected.push_back("line " + dateText + " " + std::to_string(i % 24));
        }
        dateText.assign(dateText.size(), '#');
    }
    return expected;
}

TEST(BackgroundRecordsTest, TheSinkTakesEveryRecordInOrderWithItsOwnDateText) {
    // None, a part of a batch, and many batches and a part.
    for (int count : {0, 5, 20000}) {
        SCOPED_TRACE(count);
        NotingSink sink;
        BackgroundRecords background(sink);
        const std::vector<std::string> expected = HandOut(background, count);
        background.Finish();
        EXPECT_EQ(sink.notes, expected);
    }
}

TEST(BackgroundRecordsTest, ASinkWithoutUseForTheCountedLinesGetsTheCallsAlone) {
    NotingSink sink;
    BackgroundRecords background(sink, BackgroundRecords::CountedLines::Drop);
    std::vector<std::string> calls = HandOut(background, 5000);
    std::erase_if(calls, [](const std::string& note) { return !note.starts_with("call "); });
    background.Finish();
    EXPECT_EQ(sink.notes, calls);
}

TEST(BackgroundRecordsTest, WhatIsLeftIsHandedOnWhenTheRunEndsOnAnException) {
    NotingSink sink;
    std::vector<std::string> expected;
    try {
        BackgroundRecords background(sink);
        expected = HandOut(background, 5000);
        throw std::runtime_error("interrupted");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(sink.notes, expected);
}

TEST(BackgroundRecordsTest, WhatTheSinkThrowsComesBackAndTheRecordsAfterItAreDropped) {
    NotingSink sink(10);
    BackgroundRecords background(sink);
    // Within one batch the failure shows at the end; over many batches at a later hand-over.
    EXPECT_THROW(HandOut(background, 50000), std::runtime_error);
    EXPECT_THROW(background.Finish(), std::runtime_error);
    EXPECT_EQ(sink.notes.size(), 10u);

    NotingSink quiet(3);
    BackgroundRecords few(quiet);
    HandOut(few, 7);
    EXPECT_THROW(few.Finish(), std::runtime_error);
    EXPECT_EQ(quiet.notes.size(), 3u);
}

}  // namespace
}  // namespace quorvel
