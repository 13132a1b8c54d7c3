/*
 * Compares a summary's months with a budget and makes the table cells and CSV fields for it.
 * LastMonthOf finds the last month and its projection; callers pass that result to BudgetCells or
 * BudgetCsvFields with each row, and ProjectionOf matches it by key so that other months get an
 * empty projection.
 */
#include "report/summary_budget.h"

#include "platform/number_format.h"
#include "report/month_budget.h"
#include "report/record_texts.h"

namespace quorvel {
namespace {

std::optional<long double> ProjectionOf(const SummaryRow& row,
                                        const std::optional<LastMonth>& last) {
    return last && last->key == row.Key ? last->projected : std::nullopt;
}

}  // namespace

std::optional<LastMonth> LastMonthOf(const CallSummary& summary, DateValue today) {
    if (summary.Grouping() != SummaryGrouping::Month) {
        return std::nullopt;
    }
    std::optional<LastMonth> last;
    // Each row replaces the one before, so the last row visited wins; this relies on ForEachRow
    // giving the months in time order.
    summary.ForEachRow([&](const SummaryRow& row) { last = LastMonth{row.Key, row.Total(), {}}; });
    // Without rows there is no month to project, and the result stays empty.
    if (last) {
        last->projected = ProjectedCost(last->cost, summary.MonthOf(last->key), today);
    }
    return last;
}

bool LastMonthExceeds(const CallSummary& summary, const SummaryBudget& budget) {
    const std::optional<LastMonth> last = LastMonthOf(summary, budget.today);
    // A summary with no last month never counts as above the budget.
    return last && ExceedsBudget(last->cost, last->projected, budget.amount);
}

std::vector<std::string> BudgetHeading() { return {"Budget", "Share", "Projected"}; }

std::vector<std::string> BudgetCells(const SummaryRow& row, const SummaryBudget& budget,
                                     const std::optional<LastMonth>& last,
                                     const RegionalSettings& regional) {
    const std::optional<long double> projected = ProjectionOf(row, last);
    // A missing projection still gives an empty cell, so the row keeps the three columns of
    // BudgetHeading.
    return {FormatCurrency(budget.amount, regional), ShareText(row.Total(), budget.amount),
            projected ? FormatCurrency(*projected, regional) : ""};
}

std::vector<std::string> BudgetCsvHeader() {
    return {"budget", "budget_value", "share_percent", "projected", "projected_value"};
}

std::vector<std::string> BudgetCsvFields(const SummaryRow& row, const SummaryBudget& budget,
                                         const std::optional<LastMonth>& last) {
    const std::optional<long double> projected = ProjectionOf(row, last);
    // The order must match BudgetCsvHeader. Amounts go out twice, in cents and as stored: a budget
    // of 1.6 gives 1.60 and 1.6.
    return {CentsText(budget.amount), StoredValueText(budget.amount),
            CentsText(SharePercent(row.Total(), budget.amount)),
            projected ? CentsText(*projected) : "", projected ? StoredValueText(*projected) : ""};
}

}  // namespace quorvel
