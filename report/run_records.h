#pragma once

#include <bit>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/call_records.h"
#include "platform/cache_line.h"
#include "report/background_records.h"
#include "report/block_list.h"
#include "report/compact_record.h"

namespace quorvel {

// The records of one analysis run with copies of their date texts, so that they can be handed
// again, bit for bit and in the order they came, to any sink: a summary of another grouping,
// the CSV of the calls. A priced call takes about 32 bytes, a counted line 8, and a date only
// once for the records in a row that share it.
//
// The records come from the scan's reading thread, where every moment counts: they are only
// packed there, a batch at a time, and made compact on a thread of their own. Every other
// operation first waits until that thread has taken all of them.
class alignas(kCacheLineBytes) RunRecords : public CallRecordSink {
public:
    RunRecords() = default;
    RunRecords(const RunRecords&) = delete;
    RunRecords& operator=(const RunRecords&) = delete;

    void Clear();
    bool Empty() const;

    // Inline, as the scan's reading thread calls them for every record.
    void AddCountedLine(const CountedLine& line) override {
        if (background_) [[likely]] {
            background_->AddCountedLine(line);
        } else {
            Taker().AddCountedLine(line);
        }
    }
    void AddPricedCall(const PricedCall& call) override {
        if (background_) [[likely]] {
            background_->AddPricedCall(call);
        } else {
            Taker().AddPricedCall(call);
        }
    }

    void Replay(CallRecordSink& sink) const;

private:
    struct KeptDate {
        std::size_t textOffset;  // in `texts_`
        std::uint32_t textSize;
        bool hasDate;
        DateValue date;  // 0 without one
        DateValue countedOn;
    };

    // Makes the records compact as they come, in their order.
    class Compacting final : public CallRecordSink {
    public:
        explicit Compacting(const RunRecords& records) : records_(records) {}
        void AddCountedLine(const CountedLine& line) override {
            records_.Keep(line, records_.DateIndexOf(line.When));
        }
        void AddPricedCall(const PricedCall& call) override {
            records_.Keep(call, records_.DateIndexOf(call.When));
        }

    private:
        const RunRecords& records_;
    };

    // Where a run's first record goes: to the compacting thread, started for it, or straight
    // to the compaction when no thread can be started.
    CallRecordSink& Taker() const;
    // The compact records are all there, however many batches were still on their way.
    void Finish() const;
    static bool SameBits(double a, double b) {
        return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
    }
    void Keep(const CountedLine& line, std::uint32_t dateIndex) const;
    void Keep(const PricedCall& call, std::uint32_t dateIndex) const;

    std::uint32_t DateIndexOf(const RecordDate& when) const;
    RecordDate DateAt(std::uint32_t index) const;
    void KeepOrder(bool isCall) const;
    // The record `compact` stands for, taking the next of `whole` if it was kept whole.
    template <class Compact, class WholeIterator>
    auto RecordOf(const Compact& compact, WholeIterator& whole) const;

    // Only the compaction, on the compacting thread or on a caller of Finish once it is done,
    // touches these: the records are kept as they come, made compact at the end of the pipe.
    // The lists grow a block at a time, never to twice what they hold. A record that does not
    // fit its compact form keeps a marked compact entry for its date and comes whole from its
    // list.
    // The lists' blocks after their first, made ahead of the compaction on threads of their
    // own: the first touch of tens of megabytes of pages took the compacting thread longer
    // than the reader takes for the log, and one thread for all of them about as long. The
    // calls take two thirds of the bytes.
    alignas(kCacheLineBytes) mutable BlockAhead callBlocksAhead_{kHugePageBytes};
    mutable BlockAhead blocksAhead_{kHugePageBytes};
    mutable BlockList<CompactLine> lines_{&blocksAhead_};
    mutable BlockList<CompactCall> calls_{&callBlocksAhead_};
    mutable std::deque<CountedLine> wholeLines_;
    mutable std::deque<PricedCall> wholeCalls_;
    mutable PriceTable prices_;
    mutable BlockList<KeptDate> dates_{&blocksAhead_};
    mutable std::string texts_;
    // A bit a record, set for a priced call.
    mutable BlockList<std::uint64_t> order_{&blocksAhead_};
    mutable std::size_t count_ = 0;

    mutable Compacting compacting_{*this};
    // The records of the run on their way to compacting_, from its first record to Finish.
    // Read for every record by the reading thread, on cache lines the compaction never writes.
    mutable std::optional<BackgroundRecords> background_;
    mutable bool compactingHere_ = false;  // no thread could be started for the run
};

}  // namespace quorvel
