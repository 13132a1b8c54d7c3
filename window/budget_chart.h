#pragma once

#include <optional>

class QChart;

namespace quorvel {

// The budget on a chart of stacked bars whose two sets, dial and minutes price, were just
// filled: a horizontal line named "BudgetLine" across every bar, and the bars whose total is
// above it moved into two sets of their own colours ("OverBudgetDial", "OverBudgetMinutes"; the
// legend names the second "Over budget"), the first two keeping 0 there. Nullopt takes the line
// and the two sets away.
void ShowBudget(QChart& chart, std::optional<double> budget);

}  // namespace quorvel
