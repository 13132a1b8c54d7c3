#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>

namespace quorvel {

// When to show how far a run has come: nothing for a run shorter than `delay`, so that short
// runs never flash a progress display, then at most one update every `interval`.
struct ProgressTiming {
    std::chrono::milliseconds delay{500};
    std::chrono::milliseconds interval{100};
};

class ProgressPace {
public:
    using Clock = std::chrono::steady_clock;

    explicit ProgressPace(ProgressTiming timing = {}) : timing_(timing) {}

    // A run begins now.
    void Start() {
        start_ = Clock::now();
        lastShown_.reset();
    }

    // True when an update is due now; it then counts as shown.
    bool Due() {
        const Clock::time_point now = Clock::now();
        if (now - start_ < timing_.delay || (lastShown_ && now - *lastShown_ < timing_.interval)) {
            return false;
        }
        lastShown_ = now;
        return true;
    }

private:
    ProgressTiming timing_;
    Clock::time_point start_ = Clock::now();
    std::optional<Clock::time_point> lastShown_;
};

// `done` of `total` as a whole percentage, 0 to 100; a total of 0 (unknown) counts as done.
inline int PercentDone(std::uint64_t done, std::uint64_t total) {
    if (total == 0) {
        return 100;
    }
    return static_cast<int>(std::min<std::uint64_t>(done, total) * 100 / total);
}

}  // namespace quorvel
