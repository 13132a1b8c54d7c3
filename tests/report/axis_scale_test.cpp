#include "report/axis_scale.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quorvel {
namespace {

struct ScaleCase {
    double highest;
    int maxSteps;
    double top;
    double step;
};

TEST(AxisScaleTest, TheTopIsTheFirstRoundStepAtOrAboveTheTallestBar) {
    const ScaleCase cases[] = {
        // highest, most steps, top, step
        {508, 6, 600, 100},  // billing months from the 15th, which gave an axis to 1000
        {508, 3, 600, 200},  // a low chart has room for fewer steps
        {508, 2, 1000, 500},
        {508, 0, 1000, 1000},  // one step at least
        {429.51, 6, 500, 100},
        {600, 6, 600, 100},  // a bar on a step keeps it as the top
        {601, 6, 800, 200},  // seven steps of 100 are too many
        {0.3, 6, 0.3, 0.05},
        {0.7, 6, 0.8, 0.2},
        {13, 6, 15, 5},
        {9.99, 6, 10, 2},
        {1234567, 6, 1500000, 500000},
        {0.004, 6, 0.01, 0.01},  // never below a cent
        {0, 6, 1, 0.2},          // no bar yet
        {-5, 6, 1, 0.2},
    };
    for (const ScaleCase& c : cases) {
        const AxisScale scale = RoundAxisScale(c.highest, c.maxSteps);
        EXPECT_DOUBLE_EQ(scale.top, c.top) << c.highest;
        EXPECT_DOUBLE_EQ(scale.step, c.step) << c.highest;
        EXPECT_LE(scale.steps, std::max(1, c.maxSteps)) << c.highest;
        EXPECT_NEAR(scale.steps * scale.step, scale.top, 1e-9 * scale.top) << c.highest;
        EXPECT_GE(scale.top, c.highest) << c.highest;
    }
}

}  // namespace
}  // namespace quorvel
