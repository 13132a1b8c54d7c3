#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "log_generator/log_lines.h"
#include "log_generator/split_mix_random.h"

namespace quorvel::generator {

// Writes a modem log as the modem driver would over many years of use: modem open and init
// lines, dial sessions with redials after BUSY or NO CARRIER, connections of a few minutes to
// several hours (across midnight and weekends too), hang-ups and session statistics. The same
// seed and size give the same bytes. Lines end in CR LF and are handed out in large chunks.
class LargeLog {
public:
    using Sink = std::function<void(std::string_view chunk)>;

    // The log starts on 01-01-1996; the pauses between sessions shrink for very large sizes so
    // that the last date stays within year 9999.
    LargeLog(std::uint64_t seed, std::uint64_t sizeBytes);

    // Writes sessions until at least `sizeBytes` are out, ending with the whole line that
    // reaches that size. Gives the number of bytes written.
    std::uint64_t Write(const Sink& sink);

private:
    void Session();
    // One dial attempt; gives true when it connected.
    bool Dial();
    void Connection();
    void Line(std::string_view event);
    void LineWithNumber(std::string_view before, std::uint64_t number, std::string_view after);
    void Advance(std::int64_t centiseconds);
    void PutDatePrefix();
    void Put(std::string_view text);
    void Flush();
    bool Full() const { return written_ + used_ >= sizeBytes_; }

    SplitMixRandom random_;
    std::uint64_t sizeBytes_;
    std::int64_t meanPauseSeconds_;
    std::int64_t day_;          // days since 1970-01-01
    std::int64_t centisecond_;  // of the day
    std::int64_t prefixDay_ = -1;
    DateText prefixDate_{};  // of prefixDay_
    std::vector<char> buffer_;
    std::size_t used_ = 0;
    std::uint64_t written_ = 0;
    const Sink* sink_ = nullptr;
};

}  // namespace quorvel::generator
