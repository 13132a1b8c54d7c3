// Preloaded into a real program (LD_PRELOAD) so that a test pins the day it reads as today:
// time() gives QUORVEL_PINNED_TIME, seconds since the epoch, when that is set.
#include <time.h>

#include <cstdlib>

extern "C" time_t time(time_t* out) noexcept {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    time_t seconds = now.tv_sec;
    if (const char* pinned = std::getenv("QUORVEL_PINNED_TIME")) {
        seconds = static_cast<time_t>(std::strtoll(pinned, nullptr, 10));
    }
    if (out != nullptr) {
        *out = seconds;
    }
    return seconds;
}
