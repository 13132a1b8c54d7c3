/*
 * Measures a billing month's cost against a budget and projects where it is heading. ProgressOn
 * counts the days, ProjectedCost scales the cost by them, and the optional projection then feeds
 * ExceedsBudget and BudgetStandingText, where an empty one is simply passed over.
 */
#include "report/month_budget.h"

#include <cmath>

#include "platform/number_format.h"

namespace quorvel {
namespace {

DateValue DayOf(const CivilDate& date) { return EncodeDate(date.year, date.month, date.day); }

}  // namespace

std::optional<MonthProgress> ProgressOn(const BillingMonth& month, DateValue today) {
    const DateValue first = DayOf(month.first);
    const DateValue last = DayOf(month.last);
    // Drops the time of day; otherwise the afternoon of the last day would compare as later than
    // `last` and fall outside the month.
    const DateValue day = std::floor(today);
    if (day < first || day > last) {
        return std::nullopt;
    }
    return MonthProgress{static_cast<int>(day - first) + 1, static_cast<int>(last - first) + 1};
}

std::optional<long double> ProjectedCost(long double costSoFar, const BillingMonth& month,
                                         DateValue today) {
    const std::optional<MonthProgress> progress = ProgressOn(month, today);
    if (!progress) {
        return std::nullopt;
    }
    // elapsedDays is at least 1 here, so the division is defined: 50 after 10 of 30 days gives
    // 150.
    return costSoFar / progress->elapsedDays * progress->days;
}

long double SharePercent(long double cost, double budget) { return cost / budget * 100; }

std::string ShareText(long double cost, double budget) {
    return std::to_string(std::llround(SharePercent(cost, budget))) + " %";
}

bool ExceedsBudget(long double cost, std::optional<long double> projected, double budget) {
    // Compares the amounts, not the rounded share: 100.40 of 100 exceeds the budget although
    // ShareText gives "100 %".
    return cost > budget || (projected && *projected > budget);
}

std::string BudgetStandingText(long double cost, double budget,
                               std::optional<long double> projected,
                               const RegionalSettings& regional) {
    std::string text = FormatCurrency(cost, regional) + " of " + FormatCurrency(budget, regional) +
                       " (" + ShareText(cost, budget) + ")";
    if (projected) {
        text += ", projected " + FormatCurrency(*projected, regional);
    }
    return text;
}

}  // namespace quorvel
