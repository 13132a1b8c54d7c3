#include "cli/background_records.h"

#include <utility>

namespace quorvel {

namespace {

// Enough to make the hand-over's lock rare, few enough to stay in the caches.
constexpr std::size_t kBatchRecords = 4096;

RecordDate& DateOf(std::variant<CountedLine, PricedCall>& record) {
    return std::visit([](auto& kind) -> RecordDate& { return kind.When; }, record);
}

}  // namespace

void BackgroundRecords::Batch::Clear() {
    records.clear();
    textStarts.clear();
    texts.clear();
}

BackgroundRecords::BackgroundRecords(CallRecordSink& sink)
    : sink_(sink), thread_([this] { Run(); }) {
    filling_.records.reserve(kBatchRecords);
}

BackgroundRecords::~BackgroundRecords() {
    try {
        Finish();
    } catch (...) {
        // The run is ending on an exception of its own already.
    }
}

void BackgroundRecords::AddCountedLine(const CountedLine& line) { Queue(line, line.When.DateText); }

void BackgroundRecords::AddPricedCall(const PricedCall& call) { Queue(call, call.When.DateText); }

void BackgroundRecords::Queue(Record record, std::string_view dateText) {
    filling_.textStarts.push_back(filling_.texts.size());
    filling_.texts += dateText;
    filling_.records.push_back(std::move(record));
    if (filling_.records.size() >= kBatchRecords) {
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
        if (!filling_.records.empty()) {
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
        for (std::size_t i = 0; i < batch.records.size(); ++i) {
            Record& record = batch.records[i];
            RecordDate& when = DateOf(record);
            when.DateText =
                std::string_view(batch.texts).substr(batch.textStarts[i], when.DateText.size());
            if (const auto* call = std::get_if<PricedCall>(&record)) {
                sink_.AddPricedCall(*call);
            } else {
                sink_.AddCountedLine(std::get<CountedLine>(record));
            }
        }
    } catch (...) {
        const std::lock_guard lock(mutex_);
        failure_ = std::current_exception();
    }
}

}  // namespace quorvel
