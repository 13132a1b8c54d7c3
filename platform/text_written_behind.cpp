/*
 * Runs one worker thread that passes queued texts to a callback while the caller goes on making
 * them. HandOver swaps a text into the ring, Work writes the oldest slot and counts it off, and
 * Drain or WaitUntilWritten waits until the ring is empty. One mutex guards the indices and flags,
 * one condition variable serves both directions, and a failure crosses threads as a stored
 * exception_ptr.
 */
#include "platform/text_written_behind.h"

#include <utility>

namespace quorvel {

// thread_ is declared last in the class, so the members Work uses are built before the thread
// starts.
TextWrittenBehind::TextWrittenBehind(std::function<void(std::string_view)> write)
    : write_(std::move(write)), thread_([this] { Work(); }) {}

TextWrittenBehind::~TextWrittenBehind() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void TextWrittenBehind::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return queued_ > 0 || stopping_; });
        // Stopping takes effect once the ring is empty, so texts still queued are worked off
        // first.
        if (queued_ == 0) {
            return;
        }
        std::string& text = texts_[next_];
        if (!failure_) {
            // HandOver can fill other slots during the write; this one still counts in queued_, so
            // it is not given out again.
            lock.unlock();
            std::exception_ptr failure;
            try {
                write_(text);
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            failure_ = failure;
        }
        text.clear();
        next_ = (next_ + 1) % kTexts;
        --queued_;
        changed_.notify_all();
    }
}

void TextWrittenBehind::ThrowFailureLocked(std::unique_lock<std::mutex>& lock) {
    if (failure_ && !failureThrown_) {
        failureThrown_ = true;
        const std::exception_ptr failure = failure_;
        lock.unlock();
        std::rethrow_exception(failure);
    }
}

void TextWrittenBehind::HandOver(std::string& text) {
    std::unique_lock lock(mutex_);
    // Checked before the swap, so on a throw the caller still has its text.
    ThrowFailureLocked(lock);
    if (text.empty()) {
        return;
    }
    changed_.wait(lock, [this] { return queued_ < kTexts; });
    // The first free slot: with next_ 4 and queued_ 3, slots 4, 5 and 0 are taken and this is slot
    // 1.
    std::string& slot = texts_[(next_ + queued_) % kTexts];
    slot.swap(text);
    const bool wake = ++queued_ >= kTextsToWake;
    lock.unlock();
    if (wake) {
        changed_.notify_all();
    }
}

void TextWrittenBehind::Drain() {
    std::unique_lock lock(mutex_);
    WaitUntilWrittenLocked(lock);
    ThrowFailureLocked(lock);
}

bool TextWrittenBehind::WaitUntilWritten() noexcept {
    std::unique_lock lock(mutex_);
    WaitUntilWrittenLocked(lock);
    return !failure_;
}

void TextWrittenBehind::WaitUntilWrittenLocked(std::unique_lock<std::mutex>& lock) {
    // The thread may sleep on fewer texts than wake it.
    changed_.notify_all();
    changed_.wait(lock, [this] { return queued_ == 0; });
}

}  // namespace quorvel
