#pragma once

#include <bit>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "analysis/call_records.h"
#include "analysis/date_field.h"
#include "report/block_list.h"
#include "report/compact_record.h"

namespace quorvel {

// The records of one analysis run with copies of their date texts, so that they can be handed
// again, bit for bit and in the order they came, to any sink: a summary of another grouping,
// the CSV of the calls. A priced call takes about 32 bytes, a counted line 8, and a date only
// once for the records in a row that share it.
//
// The records come from the scan's reading thread, where every moment counts: they are only
// copied there, a batch at a time, and made compact on a thread of their own. Every other
// operation first waits until that thread has taken all of them.
class RunRecords : public CallRecordSink {
public:
    RunRecords() = default;
    RunRecords(const RunRecords&) = delete;
    RunRecords& operator=(const RunRecords&) = delete;
    ~RunRecords() override;

    void Clear();
    bool Empty() const;

    // Inline, as the scan's reading thread calls them for every record.
    void AddCountedLine(const CountedLine& line) override {
        const std::uint8_t kind =
            line.LineKind == CountedLine::Kind::Dial ? Batch::kDialLine : Batch::kConnectLine;
        filling_.kinds.push_back(kind | EnterDate(line.When));
        filling_.lines.push_back({line.DialPrice, line.Hour, line.Minute});
        SubmitWhenFull();
    }
    void AddPricedCall(const PricedCall& call) override {
        filling_.kinds.push_back(Batch::kCall | EnterDate(call.When));
        filling_.calls.push_back({call.NormalMinutes, call.CheapMinutes, call.FreeMinutes,
                                  call.DialPrice, call.DialTotalAddend, call.StartHour,
                                  call.StartMinute, call.EndHour, call.EndMinute, call.MinutesPrice,
                                  call.LinePrice, call.Used173});
        SubmitWhenFull();
    }

    void Replay(CallRecordSink& sink) const;

private:
    static constexpr std::size_t kCacheLine = 64;
    // Records a batch takes before it goes to the compacting thread.
    static constexpr std::size_t kBatchRecords = 16384;

    struct KeptDate {
        std::size_t textOffset;  // in `texts_`
        std::uint32_t textSize;
        bool hasDate;
        DateValue date;  // 0 without one
        DateValue countedOn;
    };

    // Records as they came, each without its date: a record that has a date other than the
    // one before it is marked, and its date is the next of `dates`. On the reading thread a
    // record costs the bytes it is written in.
    struct Batch {
        static constexpr std::uint8_t kDialLine = 0;
        static constexpr std::uint8_t kConnectLine = 1;
        static constexpr std::uint8_t kCall = 2;
        static constexpr std::uint8_t kNewDate = 0x80;

        struct Line {
            double dialPrice;
            std::int32_t hour;
            std::int32_t minute;
        };
        struct Call {
            std::int64_t normalMinutes;
            std::int64_t cheapMinutes;
            std::int64_t freeMinutes;
            double dialPrice;
            double dialTotalAddend;
            std::int32_t startHour;
            std::int32_t startMinute;
            std::int32_t endHour;
            std::int32_t endMinute;
            Real48 minutesPrice;
            Real48 linePrice;
            bool used173;
        };
        struct Date {
            std::uint32_t textOffset;  // in `texts`
            std::uint32_t textSize;
            bool hasDate;
            DateValue date;  // 0 without one
            DateValue countedOn;
        };

        // One kind byte per record, in the order the records came; the lines and the calls
        // each keep theirs.
        std::vector<std::uint8_t> kinds;
        std::vector<Line> lines;
        std::vector<Call> calls;
        std::vector<Date> dates;
        std::string texts;

        bool Empty() const { return kinds.empty(); }
        void Clear();
    };

    // The compact records are all there, however many batches were still on their way.
    void Finish() const;
    // kNewDate when `when` is not the date of the record before.
    std::uint8_t EnterDate(const RecordDate& when) {
        // Records come day by day: most share the date of the record before.
        if (!filling_.dates.empty() && SameDate(filling_.dates.back(), when)) {
            return 0;
        }
        EnterNewDate(when);
        return Batch::kNewDate;
    }
    bool SameDate(const Batch::Date& kept, const RecordDate& when) const {
        return SameText(filling_.texts.data() + kept.textOffset, kept.textSize, when.DateText) &&
               kept.hasDate == when.Date.has_value() &&
               SameBits(kept.date, when.Date.value_or(0.0)) &&
               SameBits(kept.countedOn, when.CountedOn);
    }
    static bool SameBits(double a, double b) {
        return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
    }
    // A log's date texts are ten characters: compared in two loads, not in a call.
    static bool SameText(const char* kept, std::uint32_t keptSize, std::string_view text) {
        if (keptSize != text.size()) {
            return false;
        }
        return keptSize == kDateTextLength ? SameDateText(kept, text.data())
                                           : std::string_view(kept, keptSize) == text;
    }
    void EnterNewDate(const RecordDate& when);
    void SubmitWhenFull() {
        if (filling_.kinds.size() == kBatchRecords) [[unlikely]] {
            Submit();
        }
    }
    void Submit() const;
    void Work() const;
    void CompactBatch(Batch& batch) const;
    void Keep(const CountedLine& line, std::uint32_t dateIndex) const;
    void Keep(const PricedCall& call, std::uint32_t dateIndex) const;

    std::uint32_t DateIndexOf(const RecordDate& when) const;
    RecordDate DateAt(std::uint32_t index) const;
    void KeepOrder(bool isCall) const;
    // The record `compact` stands for, taking the next of `whole` if it was kept whole.
    template <class Compact, class WholeIterator>
    auto RecordOf(const Compact& compact, WholeIterator& whole) const;

    // Only the compacting thread, or a caller of Finish once it is done, touches these: the
    // records are kept as they come, made compact at the end of the pipe. The lists grow a
    // block at a time, never to twice what they hold. A record that does not fit its compact
    // form keeps a marked compact entry for its date and comes whole from its list. Each
    // thread's fields start a cache line of their own: a line that both write would make every
    // record wait.
    alignas(kCacheLine) mutable BlockList<CompactLine> lines_;
    mutable BlockList<CompactCall> calls_;
    mutable std::deque<CountedLine> wholeLines_;
    mutable std::deque<PricedCall> wholeCalls_;
    mutable PriceTable prices_;
    mutable BlockList<KeptDate> dates_;
    mutable std::string texts_;
    // A bit a record, set for a priced call.
    mutable BlockList<std::uint64_t> order_;
    mutable std::size_t count_ = 0;

    // The batch being filled, on the caller's thread.
    alignas(kCacheLine) mutable Batch filling_;
    // Batches on their way to the compacting thread, and emptied ones to fill again.
    alignas(kCacheLine) mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    mutable std::deque<Batch> queued_;
    mutable std::vector<Batch> spare_;
    mutable bool compacting_ = false;
    mutable bool stopping_ = false;
    mutable std::thread worker_;
};

}  // namespace quorvel
