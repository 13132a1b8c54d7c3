#include "report/background_records.h"

namespace quorvel {

namespace {

// Enough to make the hand-over's lock and the thread's wake-up rare, few enough that the ring
// stays small.
constexpr std::size_t kBatchRecords = 8192;

}  // namespace

BackgroundRecords::BackgroundRecords(CallRecordSink& sink, CountedLines counted)
    : sink_(sink), counted_(counted), thread_([this] { Run(); }) {}

BackgroundRecords::~BackgroundRecords() {
    try {
        Finish();
    } catch (...) {
        // The run is ending on an exception of its own already.
    }
}

void BackgroundRecords::AddCountedLine(const CountedLine& line) {
    if (counted_ == CountedLines::HandOn) {
        Queue(line);
    }
}

void BackgroundRecords::AddPricedCall(const PricedCall& call) { Queue(call); }

template <typename Record>
void BackgroundRecords::Queue(const Record& record) {
    RecordBatch& batch = batches_[filling_];
    batch.Add(record);
    if (batch.Size() >= kBatchRecords) {
        HandOver();
    }
}

void BackgroundRecords::HandOverLocked(std::unique_lock<std::mutex>& lock) {
    if (failure_ != nullptr) {
        batches_[filling_].Clear();
        return;
    }
    ++handed_;
    wake_.notify_one();
    // The next batch is free once the thread is done with all but the ones still in the ring.
    taken_.wait(lock, [this] { return handed_ < kBatches; });
    filling_ = (filling_ + 1) % kBatches;
}

void BackgroundRecords::HandOver() {
    std::unique_lock lock(mutex_);
    HandOverLocked(lock);
    if (const std::exception_ptr failure = failure_) {
        lock.unlock();
        std::rethrow_exception(failure);
    }
}

void BackgroundRecords::Finish() {
    if (!thread_.joinable()) {
        return;
    }
    {
        std::unique_lock lock(mutex_);
        if (!batches_[filling_].Empty()) {
            HandOverLocked(lock);
        }
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
    if (failure_) {
        std::rethrow_exception(failure_);
    }
}

void BackgroundRecords::Run() {
    std::size_t next = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return handed_ != 0 || stopping_; });
        if (handed_ == 0) {
            return;
        }
        const bool failed = failure_ != nullptr;
        lock.unlock();
        RecordBatch& batch = batches_[next];
        if (!failed) {
            Deliver(batch);
        }
        batch.Clear();
        next = (next + 1) % kBatches;
        lock.lock();
        --handed_;
        taken_.notify_one();
    }
}

void BackgroundRecords::Deliver(const RecordBatch& batch) {
    try {
        batch.HandTo(sink_);
    } catch (...) {
        const std::lock_guard lock(mutex_);
        failure_ = std::current_exception();
    }
}

}  // namespace quorvel
