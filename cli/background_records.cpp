#include "cli/background_records.h"

#include <type_traits>
#include <utility>

namespace quorvel {

namespace {

// Enough to make the hand-over's lock rare, few enough to stay in the caches.
constexpr std::size_t kBatchRecords = 1024;

}  // namespace

void BackgroundRecords::Batch::Clear() {
    lines.clear();
    calls.clear();
    callNext.clear();
    texts.clear();
}

BackgroundRecords::BackgroundRecords(CallRecordSink& sink, CountedLines counted)
    : sink_(sink), counted_(counted), thread_([this] { Run(); }) {
    filling_.callNext.reserve(kBatchRecords);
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
    if constexpr (std::is_same_v<Record, PricedCall>) {
        filling_.calls.push_back(record);
    } else {
        filling_.lines.push_back(record);
    }
    filling_.callNext.push_back(std::is_same_v<Record, PricedCall>);
    filling_.texts += record.When.DateText;
    if (filling_.Size() >= kBatchRecords) {
        HandOver();
    }
}

void BackgroundRecords::HandOverLocked(std::unique_lock<std::mutex>& lock) {
    taken_.wait(lock, [this] { return !handedFull_; });
    if (failure_ == nullptr) {
        std::swap(filling_, handed_);
        handedFull_ = true;
    }
}

void BackgroundRecords::HandOver() {
    std::unique_lock lock(mutex_);
    HandOverLocked(lock);
    const std::exception_ptr failure = failure_;
    lock.unlock();
    wake_.notify_one();
    filling_.Clear();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void BackgroundRecords::Finish() {
    if (!thread_.joinable()) {
        return;
    }
    {
        std::unique_lock lock(mutex_);
        if (filling_.Size() != 0) {
            HandOverLocked(lock);
        }
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
    filling_.Clear();
    if (failure_) {
        std::rethrow_exception(failure_);
    }
}

void BackgroundRecords::Run() {
    Batch working;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return handedFull_ || stopping_; });
        if (!handedFull_) {
            return;
        }
        std::swap(working, handed_);
        handedFull_ = false;
        const bool failed = failure_ != nullptr;
        lock.unlock();
        taken_.notify_one();
        if (!failed) {
            Deliver(working);
        }
        working.Clear();
        lock.lock();
    }
}

void BackgroundRecords::Deliver(Batch& batch) {
    try {
        std::size_t line = 0;
        std::size_t call = 0;
        std::size_t textStart = 0;
        const auto giveText = [&](RecordDate& when) {
            when.DateText = std::string_view(batch.texts).substr(textStart, when.DateText.size());
            textStart += when.DateText.size();
        };
        for (const bool isCall : batch.callNext) {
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
        const std::lock_guard lock(mutex_);
        failure_ = std::current_exception();
    }
}

}  // namespace quorvel
