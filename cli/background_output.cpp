/*
 * Passes text blocks from a caller to a writing thread by swapping strings through a ring, whose
 * position and count are shared under one mutex.
 */
#include "cli/background_output.h"

#include <utility>

namespace quorvel {

BackgroundOutput::BackgroundOutput(std::ostream& out) : out_(out), thread_([this] { Run(); }) {}

BackgroundOutput::~BackgroundOutput() { Finish(); }

void BackgroundOutput::Write(std::string& block) {
    {
        std::unique_lock lock(mutex_);
        written_.wait(lock, [this] { return queued_ < kBlocks; });
        // The slot after the queued ones is not the one being written.
        std::swap(block, blocks_[(oldest_ + queued_) % kBlocks]);
        ++queued_;
    }
    wake_.notify_one();
    block.clear();
}

void BackgroundOutput::Finish() {
    if (!thread_.joinable()) {
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void BackgroundOutput::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return queued_ != 0 || stopping_; });
        // Stops only with an empty ring, so blocks taken before Finish are still written.
        if (queued_ == 0) {
            return;
        }
        std::string& block = blocks_[oldest_];
        // The block still counts as queued while it is written unlocked, so Write cannot reuse its
        // slot.
        lock.unlock();
        out_ << block;
        lock.lock();
        oldest_ = (oldest_ + 1) % kBlocks;
        --queued_;
        written_.notify_one();
    }
}

}  // namespace quorvel
