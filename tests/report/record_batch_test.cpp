/*
 * Checks that a RecordBatch hands its records on in order and unchanged, also after it was cleared
 * and filled again. Records builds the input from Line, Call and ShortCall, and Add passes each
 * record to the batch with its text attached. KeepingSink collects what comes back, and ExpectSame
 * compares it with the input, most floating-point fields by their bits.
 */
#include "report/record_batch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace quorvel {
namespace {

// A record with its date text kept, as the batch hands it on.
struct Noted {
    // Tells which of line and call holds the record; the other one stays at its defaults.
    bool isCall = false;
    // Owns the date text. The DateText inside line and call is a view, so comparisons use this
    // copy instead.
    std::string dateText;
    CountedLine line;
    PricedCall call;
};

class KeepingSink : public CallRecordSink {
public:
    void AddCountedLine(const CountedLine& line) override {
        // The text is copied here, during the call. The view in the stored line may dangle
        // afterwards and must not be read.
        noted.push_back({false, std::string(line.When.DateText), line, {}});
    }
    void AddPricedCall(const PricedCall& call) override {
        noted.push_back({true, std::string(call.When.DateText), {}, call});
    }

    std::vector<Noted> noted;
};

// Comparing bits tells 0.0 from -0.0, which == takes for equal.
std::uint64_t Bits(double value) { return std::bit_cast<std::uint64_t>(value); }

// Leaves DateText out, as the view may no longer be valid; ExpectSame compares the copied texts.
void ExpectSameDate(const RecordDate& got, const RecordDate& wanted) {
    EXPECT_EQ(got.Date.has_value(), wanted.Date.has_value());
    if (got.Date && wanted.Date) {
        EXPECT_EQ(Bits(*got.Date), Bits(*wanted.Date));
    }
    EXPECT_EQ(Bits(got.CountedOn), Bits(wanted.CountedOn));
}

void ExpectSame(const Noted& got, const Noted& wanted) {
    // A failed ASSERT leaves just this function, so the caller's loop goes on with the next
    // record.
    ASSERT_EQ(got.isCall, wanted.isCall);
    EXPECT_EQ(got.dateText, wanted.dateText);
    if (!got.isCall) {
        ExpectSameDate(got.line.When, wanted.line.When);
        EXPECT_EQ(got.line.LineKind, wanted.line.LineKind);
        EXPECT_EQ(got.line.Hour, wanted.line.Hour);
        EXPECT_EQ(got.line.Minute, wanted.line.Minute);
        EXPECT_EQ(Bits(got.line.DialPrice), Bits(wanted.line.DialPrice));
        return;
    }
    const PricedCall& a = got.call;
    const PricedCall& b = wanted.call;
    ExpectSameDate(a.When, b.When);
    EXPECT_EQ(a.StartHour, b.StartHour);
    EXPECT_EQ(a.StartMinute, b.StartMinute);
    EXPECT_EQ(a.EndHour, b.EndHour);
    EXPECT_EQ(a.EndMinute, b.EndMinute);
    EXPECT_EQ(a.NormalMinutes, b.NormalMinutes);
    EXPECT_EQ(a.CheapMinutes, b.CheapMinutes);
    EXPECT_EQ(a.FreeMinutes, b.FreeMinutes);
    EXPECT_EQ(a.Used173, b.Used173);
    EXPECT_EQ(Bits(a.DialPrice), Bits(b.DialPrice));
    EXPECT_EQ(a.MinutesPrice, b.MinutesPrice);
    EXPECT_EQ(a.LinePrice, b.LinePrice);
    EXPECT_EQ(Bits(a.DialTotalAddend), Bits(b.DialTotalAddend));
}

Noted Line(std::string text, std::optional<DateValue> date, DateValue countedOn,
           CountedLine::Kind kind, std::int32_t hour, std::int32_t minute, double price) {
    // The date is filled in below; DateText stays unset until Add points it at the text.
    Noted noted{false, std::move(text), {kind, {}, hour, minute, price}, {}};
    noted.line.When.Date = date;
    noted.line.When.CountedOn = countedOn;
    return noted;
}

Noted Call(std::string text, std::optional<DateValue> date, std::int32_t startHour,
           std::int64_t normalMinutes, bool used173, double dialPrice, double addend,
           long double minutesPrice) {
    Noted noted;
    noted.isCall = true;
    noted.dateText = std::move(text);
    PricedCall& call = noted.call;
    call.When.Date = date;
    // A call without a date still needs a day to be counted on, so a fixed one stands in.
    call.When.CountedOn = date.value_or(35000.0);
    call.StartHour = startHour;
    call.StartMinute = 59;
    call.EndHour = startHour + 1;
    // The -1 here and the negated minutes below keep a plain Call out of the short forms;
    // ShortCall replaces both.
    call.EndMinute = -1;
    call.NormalMinutes = normalMinutes;
    call.CheapMinutes = 3;
    // The negation is done in 64 bits: for the smallest 32-bit number it gives 2^31, one more than
    // a signed 32-bit number holds.
    call.FreeMinutes = -normalMinutes;
    call.Used173 = used173;
    call.DialPrice = dialPrice;
    // Set apart from used173 and the dial price, so that records can carry an addend which does
    // not follow from those two, such as 0.75 with a dial price of 1.5.
    call.DialTotalAddend = addend;
    call.MinutesPrice = Real48::FromExtended(minutesPrice);
    // The sum is formed in long double and rounded once, to Real48, not from the already rounded
    // MinutesPrice.
    call.LinePrice = Real48::FromExtended(minutesPrice + dialPrice);
    return noted;
}

// A call whose times and minutes all take the short forms.
Noted ShortCall(std::string text, DateValue date, std::int32_t startHour,
                std::int64_t normalMinutes) {
    Noted noted = Call(std::move(text), date, startHour, normalMinutes, false, 0.125, 0.0, 1.5L);
    // Replaces the -1 that Call sets.
    noted.call.EndMinute = 7;
    noted.call.FreeMinutes = normalMinutes;
    return noted;
}

// What a record carries only when it differs from the one before it must still come back
// whole: runs of one date text with another date, prices that differ in their bits alone,
// numbers too wide for the short forms, texts of any length.
std::vector<Noted> Records() {
    const double inf = std::numeric_limits<double>::infinity();
    // Neighbours often differ in a single field, so a value wrongly taken over from the record
    // before shows up. Other values sit at the edges of integer types: a start hour of 126 gives
    // the end hour 127, the largest signed byte, while 127 gives 128, one too many.
    return {
        Line("03-16-1998", 35870.0, 35870.0, CountedLine::Kind::Dial, 10, 5, 0.125),
        Line("03-16-1998", 35870.0, 35870.0, CountedLine::Kind::Connect, 10, 6, 0.0),
        Call("03-16-1998", 35870.0, 10, 12, false, 0.125, 0.0, 3.84L),
        Line("03-16-1998", 35870.0, 35870.0, CountedLine::Kind::Dial, 11, 0, 0.125),
        Line("03-16-1998", 35870.0, 35870.0, CountedLine::Kind::Connect, 11, 1, -0.0),
        Call("03-16-1998", 35870.0, 11, 30, true, 1.5, 1.5, 2.4L),
        Call("03-16-1998", 35870.0, 11, 30, true, 1.5, -0.0, 2.4L),
        Call("03-16-1998", 35870.0, 11, 30, false, 1.5, 0.75, 2.4L),
        // The same text, its date no longer read, or counted on another day.
        Line("03-16-1998", std::nullopt, 35870.0, CountedLine::Kind::Dial, 12, 0, 0.125),
        Line("03-16-1998", 35870.0, 35871.0, CountedLine::Kind::Dial, 12, 0, 0.125),
        Line("03-16-1998", 35870.0, -0.0, CountedLine::Kind::Dial, 12, 0, 0.125),
        Line("", std::nullopt, 0.0, CountedLine::Kind::Dial, 300, -200, inf),
        Line("xx-16-1998 and then a very long text", std::nullopt, 0.0, CountedLine::Kind::Connect,
             std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(),
             0.0),
        Call("03-1", std::nullopt, 127, std::int64_t{1} << 40, false, 0.0, 0.0, 0.0L),
        Call("03-17-1998", 35871.0, -128, std::numeric_limits<std::int32_t>::min(), false, 0.125,
             0.125, 1e30L),
        Call("03-17-1998", 35871.0, 200, 5, true, 0.125, 0.125, -7.5L),
        ShortCall("03-17-1998", 35871.0, 21, 12),
        ShortCall("03-17-1998", 35871.0, 126, (std::int64_t{1} << 31) - 1),
    };
}

void Add(RecordBatch& batch, const Noted& record) {
    if (record.isCall) {
        // Works on a copy because the record is const. The view set below points into
        // record.dateText, which outlives the call to the batch.
        PricedCall call = record.call;
        call.When.DateText = record.dateText;
        batch.Add(call);
    } else {
        CountedLine line = record.line;
        line.When.DateText = record.dateText;
        batch.Add(line);
    }
}

TEST(RecordBatchTest, HandsOnEveryRecordAsItCameOverAndOverAgain) {
    const std::vector<Noted> records = Records();
    RecordBatch batch;
    // A cleared batch starts afresh: nothing is left for its first record to repeat.
    for (int round = 0; round < 2; ++round) {
        // Names the round in a failure message, as the second one tests the batch after Clear.
        SCOPED_TRACE(round);
        for (const Noted& record : records) {
            Add(batch, record);
        }
        EXPECT_EQ(batch.Size(), records.size());
        KeepingSink sink;
        batch.HandTo(sink);
        // The loop below indexes both vectors, so their sizes must match first.
        ASSERT_EQ(sink.noted.size(), records.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            SCOPED_TRACE(i);
            ExpectSame(sink.noted[i], records[i]);
        }
        batch.Clear();
        EXPECT_TRUE(batch.Empty());
        // The next round's first record, cleared: that round still gets its date and price.
        Add(batch, records.front());
        batch.Clear();
    }
}

}  // namespace
}  // namespace quorvel
