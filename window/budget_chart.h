#pragma once

#include <optional>

class QChart;

namespace quorvel {

// The budget on a chart of stacked bars: a horizontal line named "BudgetLine" across every bar,
// and the bars whose total is above it selected, which draws them in colours of their own. The
// amounts' axis reaches up to the line. Nullopt takes both away.
void ShowBudget(QChart& chart, std::optional<double> budget);

}  // namespace quorvel
