/*
 * Runs fdatasync on a worker thread, steered by two flags under one mutex; requests made while a
 * sync runs merge into one more sync.
 */
#include "platform/background_sync.h"

#include <unistd.h>

#include <cerrno>

namespace quorvel {

// thread_ is declared last, so the mutex and flags exist before Run uses them.
BackgroundSync::BackgroundSync(int fd) : fd_(fd), thread_([this] { Run(); }) {}

BackgroundSync::~BackgroundSync() { Finish(); }

void BackgroundSync::Request() {
    {
        const std::lock_guard lock(mutex_);
        requested_ = true;
    }
    wake_.notify_one();
}

int BackgroundSync::Finish() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    // Lets the destructor call Finish again after the owner has.
    if (thread_.joinable()) {
        thread_.join();
    }
    return error_;
}

void BackgroundSync::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return requested_ || stopping_; });
        // A pending request is served before the thread stops.
        if (!requested_) {
            return;
        }
        requested_ = false;
        // Unlocked, so that Request need not wait for the disk.
        lock.unlock();
        const int result = ::fdatasync(fd_);
        const int error = result == 0 ? 0 : errno;
        lock.lock();
        if (error_ == 0) {
            error_ = error;
        }
    }
}

}  // namespace quorvel
