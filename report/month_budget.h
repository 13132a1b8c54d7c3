#pragma once

#include <optional>
#include <string>

#include "analysis/call_summary.h"
#include "platform/date.h"
#include "platform/regional_settings.h"

namespace quorvel {

// How far a billing month has run: the day it is on counts as elapsed, so a month that begins
// today has 1 of its days elapsed.
struct MonthProgress {
    int elapsedDays = 0;
    int days = 0;
};

// Nullopt when `today` does not fall within `month`.
std::optional<MonthProgress> ProgressOn(const BillingMonth& month, DateValue today);

// Where a billing month's cost is heading, cost so far / days elapsed × days in the month, while
// `today` falls within it; nullopt once it is over or before it began.
std::optional<long double> ProjectedCost(long double costSoFar, const BillingMonth& month,
                                         DateValue today);

// A cost as a percentage of a budget (above 0).
long double SharePercent(long double cost, double budget);

// The share rounded to a whole percentage: "413 %".
std::string ShareText(long double cost, double budget);

// Whether the cost, or where it is heading, is above the budget.
bool ExceedsBudget(long double cost, std::optional<long double> projected, double budget);

// The last billing month as the window states it: "412,76 of 100,00 (413 %)", and
// ", projected 530,00" after it when there is a projection.
std::string BudgetStandingText(long double cost, double budget,
                               std::optional<long double> projected,
                               const RegionalSettings& regional);

}  // namespace quorvel
