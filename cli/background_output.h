#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

namespace quorvel {

// Writes blocks of text to `out` on a thread of its own, in the order they came, so that the
// copy of a long report into its file overlaps the making of the text. Until Finish has
// returned, that thread alone writes to `out`. Holds a few blocks; a caller that gets ahead
// waits for one to be written.
class BackgroundOutput {
public:
    // Throws std::system_error when no thread can be started.
    explicit BackgroundOutput(std::ostream& out);
    BackgroundOutput(const BackgroundOutput&) = delete;
    BackgroundOutput& operator=(const BackgroundOutput&) = delete;
    ~BackgroundOutput();

    // Takes `block` to write; leaves it empty, with room to fill again.
    void Write(std::string& block);
    // Returns once every block taken is written.
    void Finish();

private:
    static constexpr std::size_t kBlocks = 4;

    void Run();

    std::ostream& out_;
    // A ring: the oldest block not yet written, then the others taken after it.
    std::array<std::string, kBlocks> blocks_;
    std::size_t oldest_ = 0;
    std::size_t queued_ = 0;
    bool stopping_ = false;
    std::mutex mutex_;
    std::condition_variable wake_;     // a block was taken, or the thread is to stop
    std::condition_variable written_;  // the thread is done with a block
    std::thread thread_;
};

}  // namespace quorvel
