#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace quorvel {

// Puts what has been written to a descriptor on disk on a thread of its own, when asked, so
// that the writer goes on while the disk works and its own sync at the end finds little left.
// The descriptor must stay open until Finish or the destructor has returned.
class BackgroundSync {
public:
    // Throws std::system_error when no thread can be started.
    explicit BackgroundSync(int fd);
    BackgroundSync(const BackgroundSync&) = delete;
    BackgroundSync& operator=(const BackgroundSync&) = delete;
    ~BackgroundSync();

    // Asks for a sync of everything written so far; never waits for the disk.
    void Request();

    // Stops the thread once a sync asked for is done, and gives the errno value of the first
    // sync that failed, or 0. The system reports a failed sync to one caller only: the owner
    // has to report it again.
    int Finish();

private:
    void Run();

    int fd_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool requested_ = false;
    bool stopping_ = false;
    int error_ = 0;
    std::thread thread_;
};

}  // namespace quorvel
