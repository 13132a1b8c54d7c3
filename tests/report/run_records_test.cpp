/*
 * Checks that RunRecords, itself a sink, gives back on Replay the records it took, in order and
 * with their values. Each test sends the same sequence to the store and straight to a second sink,
 * replays the store into a third and compares the two results. The senders overwrite their date
 * texts after use, so the store has to keep copies. Recorder notes a few fields as text and
 * BitRecorder the bytes of each field; the last test calls Compacted and Expanded directly.
 */
#include "report/run_records.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/call_summary.h"

namespace quorvel {
namespace {

// Keeps what it is handed, the date texts copied while their views are valid.
class Recorder : public CallRecordSink {
public:
    void AddCountedLine(const CountedLine& line) override {
        entries.push_back("line " + std::string(line.When.DateText) + " " +
                          std::to_string(line.Hour));
    }
    void AddPricedCall(const PricedCall& call) override {
        entries.push_back("call " + std::string(call.When.DateText) + " " +
                          std::to_string(call.NormalMinutes));
    }
    std::vector<std::string> entries;
};

void HandOut(CallRecordSink& sink) {
    // Each text dies before the next record comes, as the analyser's line buffer does.
    for (int day = 1; day <= 40; ++day) {
        // Adding 100 and cutting off the first digit pads the day to two places: day 33 gives 100
        // + 32 % 31 + 1 = 102, so "02" and the text "04-02-1998".
        std::string text = (day <= 31 ? "03-" : "04-") +
                           std::to_string(100 + (day - 1) % 31 + 1).substr(1) + "-1998";
        const DateValue date = EncodeDate(1998, day <= 31 ? 3 : 4, (day - 1) % 31 + 1);
        CountedLine dial;
        dial.When = {text, date, date};
        dial.Hour = day % 24;
        dial.DialPrice = 0.125;
        sink.AddCountedLine(dial);
        PricedCall call;
        call.When = {text, date, date};
        call.StartHour = day % 24;
        call.NormalMinutes = day;
        call.MinutesPrice = Real48::FromExtended(0.25L * day);
        sink.AddPricedCall(call);
        // Overwrites the buffer before the string goes out of scope, so that a view kept past the
        // call does not find the old date there by luck.
        text.assign(text.size(), 'x');
    }
}

TEST(RunRecordsTest, HandsEveryRecordAgainInOrderWithItsOwnDateText) {
    RunRecords records;
    EXPECT_TRUE(records.Empty());
    HandOut(records);
    Recorder direct;
    HandOut(direct);
    Recorder replayed;
    records.Replay(replayed);
    EXPECT_EQ(replayed.entries, direct.entries);
    // Entry 1 is the call after the first day's dial line. The literal pins down the sequence
    // itself, which the comparison of two recorders would not.
    EXPECT_EQ(replayed.entries[1], "call 03-01-1998 1");

    records.Clear();
    EXPECT_TRUE(records.Empty());
    Recorder none;
    records.Replay(none);
    EXPECT_TRUE(none.entries.empty());
}

// A large run's records are made compact on a thread of their own, a batch at a time: they
// still come back in their order, with their dates, after a Clear too.
TEST(RunRecordsTest, KeepsTheOrderOfARunOfManyBatches) {
    const auto handOutMany = [](CallRecordSink& sink, int count) {
        for (int i = 0; i < count; ++i) {
            // The day changes every 1000 records and stays within 10 to 29, so it has two digits
            // without padding: i = 21500 gives 10 + 21 % 20 = 11.
            std::string text = "03-" + std::to_string(10 + i / 1000 % 20) + "-1998";
            const DateValue date = EncodeDate(1998, 3, 10 + i / 1000 % 20);
            if (i % 3 == 2) {
                PricedCall call;
                call.When = {text, date, date};
                call.NormalMinutes = i % 500;
                call.MinutesPrice = Real48::FromExtended(0.5L * (i % 7));
                sink.AddPricedCall(call);
            } else {
                CountedLine line;
                // Some lines, such as i = 22, have no date although their text and counted day
                // match their neighbours', so a missing date cannot be worked out from those.
                line.When = {text, i % 11 == 0 ? std::nullopt : std::optional(date), date};
                line.Hour = i % 1000;  // past a byte now and then: kept whole
                sink.AddCountedLine(line);
            }
            text.assign(text.size(), 'x');
        }
    };
    RunRecords records;
    // The second, shorter run reuses the same store, so records left over from the first would
    // show as extra entries.
    for (const int count : {40000, 20001}) {
        SCOPED_TRACE(count);
        records.Clear();
        handOutMany(records, count);
        EXPECT_FALSE(records.Empty());
        Recorder direct;
        handOutMany(direct, count);
        Recorder replayed;
        records.Replay(replayed);
        EXPECT_EQ(replayed.entries, direct.entries);
    }
}

TEST(RunRecordsTest, ASummaryOfTheReplayEqualsOneOfTheRun) {
    RunRecords records;
    HandOut(records);
    for (const SummaryGrouping grouping :
         {SummaryGrouping::Month, SummaryGrouping::Weekday, SummaryGrouping::Hour}) {
        // With billing months from the 15th, the 40 days from 1 March to 9 April fall into two of
        // them, one begun in February and one in March.
        CallSummary direct(grouping, 15);
        HandOut(direct);
        CallSummary replayed(grouping, 15);
        records.Replay(replayed);
        // The loop reads both lists by index, so their lengths must agree first.
        ASSERT_EQ(replayed.Rows().size(), direct.Rows().size());
        for (std::size_t i = 0; i < direct.Rows().size(); ++i) {
            EXPECT_EQ(replayed.Rows()[i].Key, direct.Rows()[i].Key);
            EXPECT_EQ(replayed.Rows()[i].Dials, direct.Rows()[i].Dials);
            EXPECT_EQ(replayed.Rows()[i].MinutesPrice.Value(),
                      direct.Rows()[i].MinutesPrice.Value());
        }
        EXPECT_EQ(replayed.TotalsRow().Total(), direct.TotalsRow().Total());
    }
}

// Every field of every record as its bits, the date text copied.
class BitRecorder : public CallRecordSink {
public:
    void AddCountedLine(const CountedLine& line) override {
        // The letter marks the kind of record, so that a line and a call cannot pass for each
        // other in the joined bytes.
        Put('L');
        PutDate(line.When);
        Put(line.LineKind);
        Put(line.Hour);
        Put(line.Minute);
        Put(line.DialPrice);
    }
    void AddPricedCall(const PricedCall& call) override {
        Put('C');
        PutDate(call.When);
        // Fields go in one at a time, since copying the whole struct would bring in its padding
        // and the address inside the text view.
        for (const auto field : {call.StartHour, call.StartMinute, call.EndHour, call.EndMinute}) {
            Put(field);
        }
        for (const auto field : {call.NormalMinutes, call.CheapMinutes, call.FreeMinutes}) {
            Put(field);
        }
        Put(call.Used173);
        Put(call.DialPrice);
        // Not through Put: the padding bytes of a long double have no fixed content, so equal
        // values could differ there.
        PutExtended(call.MinutesPrice.Value());
        PutExtended(call.LinePrice.Value());
        Put(call.DialTotalAddend);
    }
    std::string bits;

private:
    template <class Field>
    void Put(const Field& field) {
        // Suits types without padding, where equal bits mean equal bytes.
        bits.append(reinterpret_cast<const char*>(&field), sizeof field);
    }
    // The 80 bits of the extended type, without its padding.
    void PutExtended(long double value) { bits.append(reinterpret_cast<const char*>(&value), 10); }
    void PutDate(const RecordDate& when) {
        // The length goes first, so that the end of one text cannot be mistaken for the start of
        // the next field.
        Put(when.DateText.size());
        bits.append(when.DateText);
        // The flag tells a missing date from a real one of -1.0, the value written in its place
        // below.
        Put(when.Date.has_value());
        Put(when.Date.value_or(-1.0));
        Put(when.CountedOn);
    }
};

Real48 Exact(long double value) {
    const Real48 price = Real48::FromExtended(value);
    // Fails when rounding to Real48 changed the value, so that a price meant for an edge really
    // lies on it. It has to be EXPECT, as ASSERT cannot be used in a function that returns a
    // value.
    EXPECT_EQ(price.Value(), value) << "not a Real48 value";
    return price;
}

// Records of every kind, with values at the edges of their fields and past what a compact
// form holds; each date text dies before the next record comes.
void HandOutEveryKind(CallRecordSink& sink) {
    const DateValue march1 = EncodeDate(1998, 3, 1);
    const Real48 smallest = Exact(std::ldexp(1.0L, -128));
    // 40 one bits shifted up by 87 places, just below 2^127.
    const Real48 largest = Exact(std::ldexp(static_cast<long double>((1LL << 40) - 1), 87));
    // 2^40 - 3 is odd, so this price needs all 40 significant bits, and losing the lowest one
    // would show.
    const Real48 fine = Exact(-std::ldexp(static_cast<long double>((1LL << 40) - 3), -50));
    struct Case {
        std::string text;
        std::optional<DateValue> date;
        DateValue countedOn;
        std::int32_t startHour, startMinute, endHour, endMinute;
        std::int64_t normal, cheap, free;
        bool used173;
        double dialPrice;
        Real48 minutesPrice, linePrice;
    };
    // Prices such as 1.4 and 0.1 have no exact binary form and would fail in Exact, so they go
    // through FromExtended. The second call crosses midnight, from 23:50 to 0:20, with 10 + 20 =
    // 30 minutes.
    const std::vector<Case> cases = {
        {"03-01-1998", march1, march1, 9, 5, 9, 17, 12, 0, 0, false, 0.15, Exact(1.25L),
         Real48::FromExtended(1.4L)},
        {"03-01-1998", march1, march1, 23, 50, 0, 20, 10, 20, 0, false, 0.15, smallest, largest},
        {"3/x/98", std::nullopt, march1, 1, 2, 1, 4, 0, 0, 2, false, 0.0, Real48{}, Exact(-0.0L)},
        {"", std::nullopt, 0.0, 0, 0, 0, 0, 0, 0, 0, false, 0.0, Real48{}, Real48{}},
        // The same text and day, but with a date this time.
        {"", DateValue{0.0}, 0.0, 0, 0, 0, 0, 0, 0, 0, false, 0.0, Real48{}, Real48{}},
        {"03-02-1998", march1 + 1, march1 + 1, 12, 0, 12, 30, 0, 5, 25, true, 1.0 / 3, fine,
         Real48::FromExtended(0.1L)},
        // Past a compact form: minutes, times and many distinct dial prices.
        {"03-02-1998", march1 + 1, march1 + 1, 23, 59, 23, 59, 70000, 0, 1LL << 40, true, -0.0,
         largest, smallest},
        {"03-03-1998", march1 + 2, march1 + 2, -1, 300, 99, 60, -5, 0, 0, false, 0.2, fine, fine},
    };
    // In the second round the texts, dates and prices come again after many others, not just right
    // after themselves.
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            std::string text = c.text;
            CountedLine dial;
            dial.When = {text, c.date, c.countedOn};
            dial.Hour = c.startHour;
            dial.Minute = c.startMinute;
            dial.DialPrice = c.dialPrice;
            sink.AddCountedLine(dial);
            // The copy shares the dial line's view of text, which stays valid until the text is
            // overwritten after the call below.
            CountedLine connect = dial;
            connect.LineKind = CountedLine::Kind::Connect;
            connect.DialPrice = 0.0;
            sink.AddCountedLine(connect);
            PricedCall call;
            call.When = {text, c.date, c.countedOn};
            call.StartHour = c.startHour;
            call.StartMinute = c.startMinute;
            call.EndHour = c.endHour;
            call.EndMinute = c.endMinute;
            call.NormalMinutes = c.normal;
            call.CheapMinutes = c.cheap;
            call.FreeMinutes = c.free;
            call.Used173 = c.used173;
            call.DialPrice = c.dialPrice;
            call.MinutesPrice = c.minutesPrice;
            call.LinePrice = c.linePrice;
            // Follows the dial price bit for bit: the case with -0.0 and used173 set has an addend
            // of -0.0.
            call.DialTotalAddend = c.used173 ? c.dialPrice : 0.0;
            sink.AddPricedCall(call);
            text.assign(text.size(), 'x');
        }
        // More distinct dial prices than a compact record can name.
        for (int i = 0; i < 300; ++i) {
            CountedLine dial;
            // A string literal lives as long as the program, so there is no text to overwrite
            // here.
            dial.When = {"03-04-1998", march1 + 3, march1 + 3};
            // 1e-300 changes the sum only for i = 0, where it replaces 0.0. For larger i it is
            // lost in rounding, so those prices repeat the ones of the first round.
            dial.DialPrice = 0.01 * i + (round == 0 ? 0.0 : 1e-300);
            sink.AddCountedLine(dial);
        }
    }
}

TEST(RunRecordsTest, GivesBackEveryKindOfRecordBitForBit) {
    RunRecords records;
    HandOutEveryKind(records);
    BitRecorder direct;
    HandOutEveryKind(direct);
    BitRecorder replayed;
    records.Replay(replayed);
    EXPECT_EQ(replayed.bits, direct.bits);

    // A second replay, and one after the records were cleared and taken again, match too.
    BitRecorder again;
    // Replaying must leave the store as it was, so a second pass gives the same bytes.
    records.Replay(again);
    EXPECT_EQ(again.bits, direct.bits);
    records.Clear();
    HandOutEveryKind(records);
    BitRecorder afterClear;
    records.Replay(afterClear);
    EXPECT_EQ(afterClear.bits, direct.bits);
}

TEST(CompactRecordTest, HoldsPricesToTheirEdgesAndLeavesWholeWhatDoesNotFit) {
    // Shared by Compacted and Expanded, which both have to be given the same table.
    PriceTable prices;
    PricedCall call;
    // The compact record keeps an index for the date, here 7, so Expanded is handed the date
    // again.
    call.When = {"03-01-1998", std::nullopt, 0.0};
    call.StartHour = 23;
    call.EndHour = 1;
    call.FreeMinutes = 120;
    call.Used173 = true;
    call.DialPrice = 0.5;
    call.DialTotalAddend = 0.5;
    for (const long double price :
         {0.0L, -0.0L, std::ldexp(1.0L, -128), -std::ldexp(1.0L, -128),
          std::ldexp(static_cast<long double>((1LL << 40) - 1), 87), 1234.5625L}) {
        call.MinutesPrice = Exact(price);
        // The opposite sign makes the two prices differ, even as 0.0 and -0.0, so swapped prices
        // or a lost sign change the bits.
        call.LinePrice = Exact(-price);
        const auto compact = Compacted(call, 7, prices);
        // The compact record is dereferenced below, so a missing one must end the test.
        ASSERT_TRUE(compact.has_value()) << static_cast<double>(price);
        EXPECT_EQ(compact->dateIndex, 7u);
        BitRecorder original;
        original.AddPricedCall(call);
        BitRecorder expanded;
        expanded.AddPricedCall(Expanded(*compact, call.When, prices));
        EXPECT_EQ(expanded.bits, original.bits) << static_cast<double>(price);
    }
    // 65536 is 2^16, one more than an unsigned 16-bit number holds. The other fields stay as they
    // were when the call fitted, so this one alone makes Compacted return nothing.
    call.CheapMinutes = 65536;
    EXPECT_FALSE(Compacted(call, 7, prices).has_value());

    CountedLine line;
    line.Minute = 59;
    EXPECT_TRUE(Compacted(line, 0, prices).has_value());
    // The line fitted with minute 59, so the negative minute alone is what turns it away.
    line.Minute = -1;
    EXPECT_FALSE(Compacted(line, 0, prices).has_value());
}

}  // namespace
}  // namespace quorvel
