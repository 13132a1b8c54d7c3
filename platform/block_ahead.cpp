/*
 * Keeps one memory block prepared on a worker thread, so that Take can usually hand it over at
 * once. Take starts the worker when first called, collects the block asked for earlier and asks
 * for the next; Drop cancels that. The flags, the ready block and a failure are shared under
 * mutex_, and changed_ signals both sides.
 */
#include "platform/block_ahead.h"

#include <sys/mman.h>

#include <system_error>
#include <utility>

namespace quorvel {
namespace {

// The smallest page there is; larger pages are touched as often as needed, and more.
constexpr std::size_t kPageBytes = 4096;

}  // namespace

AlignedBlock MakeAlignedBlock(std::size_t bytes) {
    AlignedBlock block(static_cast<char*>(::operator new[](bytes, AlignedBlockDelete::kAlignment)));
    // Only whole huge pages get the hint: a block of two and a half has it for the first two.
    if (const std::size_t whole = bytes / kHugePageBytes * kHugePageBytes; whole > 0) {
        // Only a hint: in small pages the block works the same.
        madvise(block.get(), whole, MADV_HUGEPAGE);
    }
    return block;
}

BlockAhead::BlockAhead(std::size_t bytes, Make make) : bytes_(bytes), make_(std::move(make)) {}

BlockAhead::~BlockAhead() {
    if (worker_.joinable()) {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        worker_.join();
    }
}

AlignedBlock BlockAhead::MakeTouched() const {
    AlignedBlock block = make_(bytes_);
    // Writing one byte in each page makes the system supply the memory here, on the worker, not at
    // the taker's first use.
    for (std::size_t at = 0; at < bytes_; at += kPageBytes) {
        block[at] = 0;
    }
    return block;
}

AlignedBlock BlockAhead::Take() {
    std::unique_lock lock(mutex_);
    if (!worker_.joinable()) {
        try {
            worker_ = std::thread([this] { Work(); });
        } catch (const std::system_error&) {
            // No thread: every block is made when it is taken.
            lock.unlock();
            return make_(bytes_);
        }
    }
    AlignedBlock block;
    std::exception_ptr failure;
    // The first Take, or one after Drop, has nothing to wait for and makes its block itself.
    if (asked_) {
        changed_.wait(lock, [this] { return ready_ || failure_; });
        block = std::move(ready_);
        // Clearing the failure lets the worker try again for the next request.
        failure = std::exchange(failure_, nullptr);
    }
    asked_ = true;
    lock.unlock();
    changed_.notify_all();
    if (failure) {
        std::rethrow_exception(failure);
    }
    return block ? std::move(block) : make_(bytes_);
}

void BlockAhead::Drop() {
    std::unique_lock lock(mutex_);
    // A block still being made would otherwise land in ready_ after the drop.
    changed_.wait(lock, [this] { return !making_; });
    AlignedBlock dropped = std::move(ready_);
    failure_ = nullptr;
    asked_ = false;
    // Unlocks before the block is freed, so that freeing it does not hold up others.
    lock.unlock();
}

std::size_t BlockAhead::HeldBytes() const {
    const std::lock_guard lock(mutex_);
    // Counts the block from the moment it is asked for, even before it is made.
    return asked_ ? bytes_ : 0;
}

void BlockAhead::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock,
                      [this] { return stopping_ || (asked_ && !ready_ && !failure_ && !making_); });
        if (stopping_) {
            return;
        }
        making_ = true;
        // The slow work runs unlocked; making_ tells Drop that a block is on its way.
        lock.unlock();
        AlignedBlock block;
        std::exception_ptr failure;
        try {
            block = MakeTouched();
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        making_ = false;
        ready_ = std::move(block);
        failure_ = failure;
        changed_.notify_all();
    }
}

}  // namespace quorvel
