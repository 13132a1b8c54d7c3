#pragma once

namespace quorvel {

// The value axis of a bar chart: from 0 to `top` in `steps` equal steps of `step`.
struct AxisScale {
    double top = 1;
    double step = 0.2;
    int steps = 5;
};

// A round scale for bars up to `highest`: the step is the smallest of 1, 2 or 5 times a power of
// ten, and at least a cent, that reaches the tallest bar within `maxSteps` steps (at least one);
// the top is the first step at or above that bar. Without a bar above 0, the scale of a bar of 1.
AxisScale RoundAxisScale(double highest, int maxSteps);

}  // namespace quorvel
