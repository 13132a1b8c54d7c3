/*
 * Gathers call records into batches on the caller's thread and gives them to the sink on a second
 * thread, in the order they came. The batches form a ring: Queue fills one, HandOver passes it on,
 * and Run has it delivered and empties it. The count of handed batches, the stop flag and the
 * failure are shared under one mutex. An exception from the sink reaches the caller at a later
 * hand-over or in Finish; the destructor drops it.
 */
#include "cli/background_records.h"

#include <type_traits>
#include <utility>

namespace quorvel {

namespace {

// Enough to make the hand-over's lock rare, few enough that the ring stays small.
constexpr std::size_t kBatchRecords = 2048;

}  // namespace

void BackgroundRecords::Batch::Clear() {
    lines.clear();
    calls.clear();
    callNext.clear();
    texts.clear();
}

BackgroundRecords::BackgroundRecords(CallRecordSink& sink, CountedLines counted)
    : sink_(sink), counted_(counted), thread_([this] { Run(); }) {
    // The thread already runs, but it touches no batch before handed_ rises.
    for (Batch& batch : batches_) {
        batch.callNext.reserve(kBatchRecords);
    }
}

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
    Batch& batch = batches_[filling_];
    if constexpr (std::is_same_v<Record, PricedCall>) {
        batch.calls.push_back(record);
    } else {
        batch.lines.push_back(record);
    }
    // Keeps the order across the two lists: line, call, line is stored as 0, 1, 0.
    batch.callNext.push_back(std::is_same_v<Record, PricedCall>);
    // The batch holds its own copy of the text; Deliver later takes only the length from the
    // record.
    batch.texts += record.When.DateText;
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
        if (batches_[filling_].Size() != 0) {
            HandOverLocked(lock);
        }
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
    // No lock is needed, as the thread has ended.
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
        Batch& batch = batches_[next];
        // After a failure batches are still emptied and counted down, so a caller waiting for room
        // is woken.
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

void BackgroundRecords::Deliver(Batch& batch) {
    try {
        std::size_t line = 0;
        std::size_t call = 0;
        std::size_t textStart = 0;
        const auto giveText = [&](RecordDate& when) {
            // With two texts of 10 bytes, the second record's text starts at 10. The view holds
            // only until Run clears the batch.
            when.DateText = std::string_view(batch.texts).substr(textStart, when.DateText.size());
            textStart += when.DateText.size();
        };
        for (const char isCall : batch.callNext) {
            if (isCall) {
                PricedCall& record = batch.calls[call++];
                giveText(record.When);
                sink_.AddPricedCall(record);
            } else {
                CountedLine& record = batch.lines[line++];
                giveText(record.When);
                sink_.AddCountedLine(record);
            }
        }
    } catch (...) {
        // Run has released the mutex before Deliver, or this would deadlock.
        const std::lock_guard lock(mutex_);
        failure_ = std::current_exception();
    }
}

}  // namespace quorvel
