#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>

#include "analysis/call_records.h"
#include "platform/cache_line.h"
#include "report/record_batch.h"

namespace quorvel {

// Hands the records of an analysis run on to `sink` on a thread of its own, in the order they
// came, so that making and writing a long report's text overlaps the analysis instead of
// holding it up. Until Finish has returned, that thread alone uses the sink and whatever the
// sink writes to. Holds a bounded number of batches of records, enough that neither side
// waits for the other when one of them is held up for a moment.
class alignas(kCacheLineBytes) BackgroundRecords final : public CallRecordSink {
public:
    // Whether the sink takes the dials and connections; one that ignores them is spared
    // their hand-over.
    enum class CountedLines { HandOn, Drop };

    // Throws std::system_error when no thread can be started.
    explicit BackgroundRecords(CallRecordSink& sink, CountedLines counted = CountedLines::HandOn);
    BackgroundRecords(const BackgroundRecords&) = delete;
    BackgroundRecords& operator=(const BackgroundRecords&) = delete;
    // Hands on what is left, as Finish does, without throwing what the sink threw.
    ~BackgroundRecords() override;

    // Each throws what the sink threw for an earlier record.
    void AddCountedLine(const CountedLine& line) override;
    void AddPricedCall(const PricedCall& call) override;

    // Returns once the sink has taken every record, and throws what it threw.
    void Finish();

private:
    static constexpr std::size_t kBatches = 8;

    template <typename Record>
    void Queue(const Record& record);
    // Passes the batch being filled to the thread and waits for a free one to fill; after a
    // failure the batch is dropped instead.
    void HandOverLocked(std::unique_lock<std::mutex>& lock);
    void HandOver();
    void Run();
    void Deliver(const RecordBatch& batch);

    // What the caller uses for every record lies apart from what the thread writes.
    CallRecordSink& sink_;
    CountedLines counted_;
    std::size_t filling_ = 0;
    // A ring: the batch being filled, then those handed over, oldest first.
    std::array<RecordBatch, kBatches> batches_;
    alignas(kCacheLineBytes) std::mutex mutex_;
    std::condition_variable wake_;   // a batch was handed over, or the thread is to stop
    std::condition_variable taken_;  // the thread is done with a batch
    std::size_t handed_ = 0;         // batches handed over that the thread is not done with
    bool stopping_ = false;
    std::exception_ptr failure_;  // what the sink threw; the records after it are dropped
    std::thread thread_;
};

}  // namespace quorvel
