/*
 * Tries ever coarser round steps until the bar fits the allowed count.
 */
#include "report/axis_scale.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

AxisScale RoundAxisScale(double highest, int maxSteps) {
    constexpr double kSmallestStep = 0.01;
    // Zero, negative, NaN and infinite input becomes 1, since log10 needs a positive finite value.
    const double bar = highest > 0 && std::isfinite(highest) ? highest : 1.0;
    double power = std::max(kSmallestStep, std::pow(10.0, std::floor(std::log10(bar)) - 1));
    for (;;) {
        for (const double mantissa : {1.0, 2.0, 5.0}) {
            const double step = mantissa * power;
            const double steps = std::max(1.0, std::ceil(bar / step));
            // For a bar of 7 and maxSteps 5, step 1 needs 7 steps, step 2 only 4: top 8.
            if (steps <= std::max(1, maxSteps)) {
                return {steps * step, step, static_cast<int>(steps)};
            }
        }
        power *= 10;
    }
}

}  // namespace quorvel
