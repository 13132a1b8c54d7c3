#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace quorvel {

// Hands texts to `write` on a thread of its own, in the order they were handed over, so that
// the thread that makes them does not wait for the file system: the scan's token lines, a
// report's blocks. Until Drain has returned, that thread alone writes. After a write that
// threw nothing more is written, as a caller that wrote them itself would have stopped there.
class TextWrittenBehind {
public:
    // Throws std::system_error when no thread can be started.
    explicit TextWrittenBehind(std::function<void(std::string_view)> write);
    TextWrittenBehind(const TextWrittenBehind&) = delete;
    TextWrittenBehind& operator=(const TextWrittenBehind&) = delete;
    // Writes what is left, dropping a failure: the caller is leaving by one of its own.
    ~TextWrittenBehind();

    // Takes `text` to be written and gives an empty text in its place, with the room of an
    // earlier one. Waits while every text is still being written. Throws what an earlier write
    // threw, once.
    void HandOver(std::string& text);

    // Returns once everything handed over is written, and throws what a write threw, once.
    void Drain();
    // Returns once everything handed over is written; false when a write failed.
    bool WaitUntilWritten() noexcept;

private:
    static constexpr std::size_t kTexts = 6;
    // Texts queued before the thread is woken: each wake-up costs the reader a system call,
    // and the thread writes a text far sooner than the reader makes the next one.
    static constexpr std::size_t kTextsToWake = 5;

    void Work();
    void ThrowFailureLocked(std::unique_lock<std::mutex>& lock);
    void WaitUntilWrittenLocked(std::unique_lock<std::mutex>& lock);

    std::function<void(std::string_view)> write_;
    // A ring, written from `next_` on, `queued_` of them; the thread holds texts_[next_] without
    // the lock until it has counted it off.
    std::array<std::string, kTexts> texts_;
    std::size_t next_ = 0;
    std::size_t queued_ = 0;
    bool stopping_ = false;
    std::exception_ptr failure_;
    bool failureThrown_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread thread_;
};

}  // namespace quorvel
