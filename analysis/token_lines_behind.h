#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

namespace quorvel {

class TokenLinesSink;

// Writes the token lines of whole chunks to a sink on a thread of its own, in the order they
// were handed over, so that the reader of the log does not wait for the file system. Until
// Drain has returned, that thread alone uses the sink and what it writes to. After a write that
// failed nothing more is written, as a reader that wrote them itself would have stopped there.
class TokenLinesBehind {
public:
    // Throws std::system_error when no thread can be started.
    explicit TokenLinesBehind(TokenLinesSink& sink);
    TokenLinesBehind(const TokenLinesBehind&) = delete;
    TokenLinesBehind& operator=(const TokenLinesBehind&) = delete;
    // Writes what is left, dropping a failure: the reader is leaving by one of its own.
    ~TokenLinesBehind();

    // Takes `lines` to be written and gives an empty text in their place, with the room of an
    // earlier one. Waits while every text is still being written. Throws what an earlier write
    // threw, once.
    void HandOver(std::string& lines);

    // Returns once everything handed over is written, and throws what a write threw, once.
    void Drain();
    // Returns once everything handed over is written; false when a write failed.
    bool WaitUntilWritten() noexcept;

private:
    static constexpr std::size_t kTexts = 6;
    // Texts queued before the thread is woken: each wake-up costs the reader a system call.
    static constexpr std::size_t kTextsToWake = 3;

    void Work();
    void ThrowFailureLocked(std::unique_lock<std::mutex>& lock);
    void WaitUntilWrittenLocked(std::unique_lock<std::mutex>& lock);

    TokenLinesSink& sink_;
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
