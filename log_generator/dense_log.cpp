/*
 * Simulates a user's modem sessions on a clock held in day_ and centisecond_ and writes them as
 * log text. Write repeats Session until Full; Session and Dial put out events through Line, which
 * stamps each with the clock, moves the clock on and gathers the text in chunk_. Flush hands that
 * chunk to the sink, which is set only while Write runs.
 */
#include "log_generator/dense_log.h"

#include <algorithm>
#include <array>

namespace quorvel::generator {

namespace {

constexpr std::size_t kChunkBytes = 8u << 20;
constexpr std::int64_t kMeanCall = 20 * kMinute;
constexpr std::int64_t kLastDay = DaysFromCivil(9999, 12, 31);
constexpr std::array<std::string_view, 4> kConnects = {
    "Connection established at 28800bps.", "Connection established at 26400bps.",
    "Connection established at 24000bps.", "Connection established at 21600bps."};

}  // namespace

DenseLog::DenseLog(std::uint64_t seed, std::uint64_t callsPerDay, std::uint64_t sizeBytes)
    : random_{seed}, sizeBytes_(sizeBytes), day_(DaysFromCivil(1996, 1, 1)) {
    const std::int64_t slot =
        kCentisecondsPerDay / static_cast<std::int64_t>(std::max<std::uint64_t>(callsPerDay, 1));
    // The floor of one minute keeps the range drawn in Session from being empty. At 24 calls a day
    // a slot is 60 minutes, which leaves a mean pause of 40.
    meanPause_ = std::max<std::int64_t>(slot - kMeanCall, kMinute);
    // Line flushes only after the append that reaches kChunkBytes, so the spare bytes take the
    // overrun without a reallocation.
    chunk_.reserve(kChunkBytes + 256);
    centisecond_ = random_.Between(0, meanPause_);
}

std::uint64_t DenseLog::Write(const Sink& sink) {
    sink_ = &sink;
    while (!Full()) {
        Session();
    }
    Flush();
    sink_ = nullptr;
    return written_;
}

void DenseLog::Session() {
    Advance(random_.Between(kMinute, 2 * meanPause_ - kMinute));
    Line("Opening Modem");
    Line("Initializing modem.");
    Line("Send: ATZ");
    Line("Recv: OK");
    // Drawn once, so that a redial after BUSY uses the same kind of number.
    const bool via173 = random_.Between(0, 2) == 0;
    if (random_.Between(0, 9) == 0) {
        Dial(via173);
        Line("Recv: BUSY");
        Line("Hanging up the modem.");
        Advance(random_.Between(5, 60) * kSecond);
    }
    Dial(via173);
    Line("Recv: CONNECT 28800/ARQ/V34/LAPM/V42BIS");
    Line(kConnects[static_cast<std::size_t>(random_.Between(0, kConnects.size() - 1))]);
    Line("Data compression on.");
    Advance(random_.Between(kMinute, 2 * kMeanCall - kMinute));
    Line("Hanging up the modem.");
    Line("Hardware hangup by lowering DTR.");
    Line("Closing modem.");
}

void DenseLog::Dial(bool via173) {
    Line("Dialing.");
    Line(via173 ? "Send: ATDT*###*(##)######" : "Send: ATDT########");
    Advance(random_.Between(15, 40) * kSecond);
}

void DenseLog::Advance(std::int64_t centiseconds) {
    centisecond_ += centiseconds;
    day_ += centisecond_ / kCentisecondsPerDay;
    centisecond_ %= kCentisecondsPerDay;
    day_ = std::min(day_, kLastDay);
}

void DenseLog::Line(std::string_view event) {
    // The session that reaches the size runs on to its end, but its later lines are dropped here.
    if (Full()) {
        return;
    }
    AppendLine(chunk_, View(DateTextOf(day_)), View(TimeTextOf(centisecond_)), event);
    Advance(random_.Between(1, 30));
    if (chunk_.size() >= kChunkBytes) {
        Flush();
    }
}

void DenseLog::Flush() {
    if (!chunk_.empty()) {
        (*sink_)(chunk_);
        written_ += chunk_.size();
        chunk_.clear();
    }
}

}  // namespace quorvel::generator
