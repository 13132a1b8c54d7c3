/*
 * Checks when progress may be shown and how far along it says a run is. Start begins the delay,
 * and a Due that answers true begins the interval before the next showing. Hours and zeros as
 * timings keep the results independent of how fast the test runs.
 */
#include "report/progress_pace.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

namespace quorvel {
namespace {

using std::chrono::hours;
using std::chrono::milliseconds;

TEST(ProgressPaceTest, ShowsNothingBeforeTheDelay) {
    ProgressPace pace(ProgressTiming{hours(1), milliseconds(0)});
    pace.Start();
    EXPECT_FALSE(pace.Due());
    EXPECT_FALSE(pace.Due());
}

TEST(ProgressPaceTest, ShowsAtMostOncePerInterval) {
    ProgressPace pace(ProgressTiming{milliseconds(0), hours(1)});
    pace.Start();
    EXPECT_TRUE(pace.Due());
    EXPECT_FALSE(pace.Due());
    // A new run may show at once again.
    pace.Start();
    EXPECT_TRUE(pace.Due());
}

TEST(ProgressPaceTest, WithoutDelayOrIntervalEveryReportShows) {
    ProgressPace pace(ProgressTiming{milliseconds(0), milliseconds(0)});
    pace.Start();
    EXPECT_TRUE(pace.Due());
    EXPECT_TRUE(pace.Due());
}

TEST(PercentDoneTest, WholePercentagesWithinZeroToHundred) {
    struct Case {
        std::uint64_t done;
        std::uint64_t total;
        int percent;
    };
    // 2^40 does not fit in 32 bits, so a count narrowed on the way to the percentage would miss
    // the expected 50.
    constexpr std::uint64_t kLarge = std::uint64_t{1} << 40;
    // Fractions are cut off: 1 of 3 is 33.
    const Case cases[] = {
        {0, 100, 0},
        {99, 100, 99},
        {100, 100, 100},
        {1, 3, 33},
        {150, 100, 100},  // a log that grew while it was read
        {5, 0, 100},      // size unknown
        {kLarge / 2, kLarge, 50},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PercentDone(c.done, c.total), c.percent) << c.done << " of " << c.total;
    }
}

}  // namespace
}  // namespace quorvel
