/*
 * Checks the projection of a billing month's cost, the comparison with a budget and the text that
 * shows both. A table of dates runs through ProgressOn and ProjectedCost, with the month taken
 * from CallSummary::MonthOf, so that its start day counts too. The other tests build their input
 * by hand.
 */
#include "report/month_budget.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace quorvel {
namespace {

struct ProjectionCase {
    const char* name;
    int monthStart;
    CivilDate billingMonth;  // the calendar month the billing month starts in
    CivilDate today;
    long double costSoFar;
    int elapsedDays;  // 0 when today is not within the billing month
    int days;
    std::optional<long double> projected;
};

TEST(MonthBudgetTest, ProjectsTheCostSoFarOverTheWholeBillingMonth) {
    const std::vector<ProjectionCase> cases = {
        {"just begun", 1, {2026, 12, 1}, {2026, 12, 1}, 10, 1, 31, 310},
        {"half over", 1, {2026, 4, 1}, {2026, 4, 15}, 30, 15, 30, 60},
        {"its last day", 1, {2026, 12, 1}, {2026, 12, 31}, 45, 31, 31, 45},
        {"from the 15th over a month end", 15, {2026, 1, 1}, {2026, 2, 3}, 40, 20, 31, 62},
        {"over a year end", 20, {2026, 12, 1}, {2027, 1, 1}, 26, 13, 31, 62},
        {"February of a leap year", 1, {2024, 2, 1}, {2024, 2, 10}, 10, 10, 29, 29},
        {"February of another year", 1, {2026, 2, 1}, {2026, 2, 10}, 10, 10, 28, 28},
        {"from 28 February, leap year", 28, {2024, 2, 1}, {2024, 3, 27}, 58, 29, 29, 58},
        {"from 28 February, other year", 28, {2025, 2, 1}, {2025, 2, 28}, 5, 1, 28, 140},
        {"long over", 1, {1998, 3, 1}, {2026, 12, 20}, 25, 0, 0, std::nullopt},
        {"the day after", 15, {2026, 11, 1}, {2026, 12, 15}, 25, 0, 0, std::nullopt},
        {"not yet begun", 15, {2026, 12, 1}, {2026, 12, 14}, 25, 0, 0, std::nullopt},
    };
    for (const ProjectionCase& c : cases) {
        const CallSummary summary(SummaryGrouping::Month, c.monthStart);
        // MonthOf takes a count of months, year * 12 plus the month from 0: December 2026 is 2026
        // * 12 + 11 = 24323. With a start on the 15th, January 2026 runs to 14 February, so 3
        // February is day 17 + 3 = 20 of 31, and a cost of 40 becomes 40 * 31 / 20 = 62.
        const BillingMonth month =
            summary.MonthOf(std::int64_t{c.billingMonth.year} * 12 + c.billingMonth.month - 1);
        const DateValue today = EncodeDate(c.today.year, c.today.month, c.today.day);
        const std::optional<MonthProgress> progress = ProgressOn(month, today);
        EXPECT_EQ(progress ? progress->elapsedDays : 0, c.elapsedDays) << c.name;
        EXPECT_EQ(progress ? progress->days : 0, c.days) << c.name;
        const std::optional<long double> projected = ProjectedCost(c.costSoFar, month, today);
        // Both must agree before the block below dereferences the two optionals.
        ASSERT_EQ(projected.has_value(), c.projected.has_value()) << c.name;
        if (projected) {
            EXPECT_NEAR(static_cast<double>(*projected), static_cast<double>(*c.projected), 1e-9)
                << c.name;
        }
    }
}

TEST(MonthBudgetTest, ATimeOfDayCountsAsItsDay) {
    const BillingMonth month{{2026, 12, 1}, {2026, 12, 31}};
    // 0.75 is 18:00 on the last day. It must not push the date past the month's end or add to the
    // 31 days gone, so 10 * 31 / 31 stays 10.
    const std::optional<long double> projected =
        ProjectedCost(10, month, EncodeDate(2026, 12, 31) + 0.75);
    ASSERT_TRUE(projected.has_value());
    EXPECT_NEAR(static_cast<double>(*projected), 10, 1e-9);
}

TEST(MonthBudgetTest, OnlyACostOrProjectionAboveTheBudgetExceedsIt) {
    // A cost or projection equal to the budget does not exceed it.
    EXPECT_FALSE(ExceedsBudget(100, std::nullopt, 100));
    EXPECT_FALSE(ExceedsBudget(50, 100, 100));
    EXPECT_TRUE(ExceedsBudget(100.01L, std::nullopt, 100));
    EXPECT_TRUE(ExceedsBudget(50, 100.01L, 100));
}

TEST(MonthBudgetTest, TheStandingGivesCostBudgetRoundedShareAndProjection) {
    const RegionalSettings regional = RegionalSettings::Neutral();
    EXPECT_EQ(BudgetStandingText(412.76L, 100, std::nullopt, regional), "412,76 of 100,00 (413 %)");
    EXPECT_EQ(BudgetStandingText(412.76L, 100, 530, regional),
              "412,76 of 100,00 (413 %), projected 530,00");
    // A projection of 0 is still printed; std::nullopt is what leaves that part out.
    EXPECT_EQ(BudgetStandingText(0, 12.5, 0, regional), "0,00 of 12,50 (0 %), projected 0,00");
    // The share itself keeps its fraction; the text above rounds it to 413.
    EXPECT_NEAR(static_cast<double>(SharePercent(412.76L, 100)), 412.76, 1e-9);
}

}  // namespace
}  // namespace quorvel
