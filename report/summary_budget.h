#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/call_summary.h"
#include "platform/date.h"
#include "platform/regional_settings.h"

namespace quorvel {

// A budget for each billing month of a summary by month, and the day that counts as today.
struct SummaryBudget {
    double amount = 0;  // above 0
    DateValue today = 0;
};

// The run's last billing month: its cost so far and, while today falls within it, where that
// cost is heading.
struct LastMonth {
    std::int64_t key = 0;
    long double cost = 0;
    std::optional<long double> projected;
};

// Nullopt for a summary without month rows.
std::optional<LastMonth> LastMonthOf(const CallSummary& summary, DateValue today);

// Whether the last billing month's cost or projection is above the budget.
bool LastMonthExceeds(const CallSummary& summary, const SummaryBudget& budget);

// The columns a budget adds to the text table of a summary by month: the budget, the month's
// share of it and, on the last month alone, the projection. The totals row leaves them empty.
std::vector<std::string> BudgetHeading();
std::vector<std::string> BudgetCells(const SummaryRow& row, const SummaryBudget& budget,
                                     const std::optional<LastMonth>& last,
                                     const RegionalSettings& regional);

// The same as CSV fields: budget, budget_value, share_percent (two decimals), projected,
// projected_value.
std::vector<std::string> BudgetCsvHeader();
std::vector<std::string> BudgetCsvFields(const SummaryRow& row, const SummaryBudget& budget,
                                         const std::optional<LastMonth>& last);

}  // namespace quorvel
