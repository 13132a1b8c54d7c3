#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "log_generator/log_lines.h"
#include "log_generator/split_mix_random.h"

namespace quorvel::generator {

// Writes a modem log of a busy user: `callsPerDay` sessions a day on average, each a short modem
// init, a dial (a third of them through *173*, one in ten busy and dialled again), a connection
// of one minute to an hour and a hang-up, so that about one line in four holds a default token.
// Calls cross midnight and fall on every weekday. The same seed, rate and size give the same
// bytes; lines end in CR LF and are handed out in large chunks.
class DenseLog {
public:
    using Sink = std::function<void(std::string_view chunk)>;

    // The log starts on 01-01-1996.
    DenseLog(std::uint64_t seed, std::uint64_t callsPerDay, std::uint64_t sizeBytes);

    // Writes sessions until at least `sizeBytes` are out, ending with the whole line that
    // reaches that size. Gives the number of bytes written.
    std::uint64_t Write(const Sink& sink);

private:
    void Session();
    void Dial(bool via173);
    void Line(std::string_view event);
    void Advance(std::int64_t centiseconds);
    void Flush();
    bool Full() const { return written_ + chunk_.size() >= sizeBytes_; }

    SplitMixRandom random_;
    std::uint64_t sizeBytes_;
    std::int64_t meanPause_;  // centiseconds between the end of a call and the next session
    std::int64_t day_;        // days since 1970-01-01
    std::int64_t centisecond_ = 0;
    std::string chunk_;
    std::uint64_t written_ = 0;
    const Sink* sink_ = nullptr;
};

}  // namespace quorvel::generator
