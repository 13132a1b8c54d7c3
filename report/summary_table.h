#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/call_summary.h"
#include "platform/regional_settings.h"
#include "report/summary_budget.h"

namespace quorvel {

// "month", "weekday", "hour" or "day", as the command line names the groupings.
std::string_view SummaryGroupingName(SummaryGrouping grouping);

// The group a row stands for, as CSV and JSON name it: "1998-03" (or "1998-03-15 to
// 1998-04-14" for months that do not start on the 1st), "Sunday", "07", "1998-03-15".
std::string SummaryRowLabel(const CallSummary& summary, const SummaryRow& row);
// Appends the label, without a text of its own for a day: a log may span a hundred thousand.
void AppendSummaryRowLabel(std::string& text, const CallSummary& summary, const SummaryRow& row);

// The cells of the text table: a heading row, the rows, and a "Total" row, with the window's
// money, the statistics' hours'minutes and the weekdays' regional names.
std::vector<std::vector<std::string>> SummaryTableRows(const CallSummary& summary,
                                                       const RegionalSettings& regional);

// SummaryTableRows as aligned columns; a budget adds its columns (BudgetCells) to month rows.
void WriteSummaryText(std::ostream& out, const CallSummary& summary,
                      const RegionalSettings& regional,
                      const std::optional<SummaryBudget>& budget = std::nullopt);

// The rows and a "total" row as CSV (CsvWriter), money as cents and stored values; month rows
// also give the first and last day of the month, and with a budget its fields (BudgetCsvFields).
void WriteSummaryCsv(std::ostream& out, const CallSummary& summary,
                     const std::optional<SummaryBudget>& budget = std::nullopt);

}  // namespace quorvel
