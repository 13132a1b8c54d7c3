/*
 * Turns a call summary into table cells, aligned text or CSV. The text forms share SummaryHeading
 * and SummaryCells, so headings and cells have to keep the same order; CSV builds its own fields
 * with cents and stored values. ForEachRow supplies the rows, and TotalsRow is added after them
 * under a fixed label. A budget counts only when the summary is grouped by month: its columns then
 * follow the ordinary ones in the heading, the rows and the totals alike.
 */
#include "report/summary_table.h"

#include <vector>

#include "analysis/read_log.h"
#include "analysis/two_digits.h"
#include "platform/number_format.h"
#include "report/csv_writer.h"
#include "report/record_texts.h"
#include "report/text_table.h"

namespace quorvel {

namespace {

// Indexed by (key - 1) % 7, so Sunday has to stay first. These names are fixed English, whatever
// the regional settings say.
constexpr std::string_view kWeekdayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                              "Thursday", "Friday", "Saturday"};

// Both views point at string literals, so they stay valid after NamesOf returns.
struct GroupingNames {
    std::string_view option;   // as the command line names it
    std::string_view heading;  // of the label column
};

GroupingNames NamesOf(SummaryGrouping grouping) {
    switch (grouping) {
        case SummaryGrouping::Month:
            return {"month", "Month"};
        case SummaryGrouping::Weekday:
            return {"weekday", "Weekday"};
        case SummaryGrouping::Hour:
            return {"hour", "Hour"};
        case SummaryGrouping::Day:
            return {"day", "Day"};
    }
    // Reached only by a value outside the enumerators; both names are then empty.
    return {};
}

// Nine headings in the order of SummaryCells; a column added to one has to be added to the other
// at the same place.
std::vector<std::string> SummaryHeading(const CallSummary& summary) {
    return {std::string(NamesOf(summary.Grouping()).heading),
            "Dials",
            "Connects",
            "Normal",
            "Cheap",
            "Free",
            "Dial price",
            "Minutes price",
            "Total"};
}

std::vector<std::string> SummaryCells(std::string label, const SummaryRow& row,
                                      const RegionalSettings& regional) {
    return {std::move(label),
            std::to_string(row.Dials),
            std::to_string(row.Connects),
            HoursMinutesText(row.NormalMinutes),
            HoursMinutesText(row.CheapMinutes),
            HoursMinutesText(row.FreeMinutes),
            FormatCurrency(row.DialPrice.Value(), regional),
            FormatCurrency(row.MinutesPrice.Value(), regional),
            FormatCurrency(row.Total(), regional)};
}

// A day row's key is its date value.
CivilDate DayOf(const SummaryRow& row) { return DecodeDate(static_cast<DateValue>(row.Key)); }

// The label the text table shows: a weekday by its regional name, as the information window
// names it.
std::string ShownLabel(const CallSummary& summary, const SummaryRow& row,
                       const RegionalSettings& regional) {
    if (summary.Grouping() == SummaryGrouping::Weekday) {
        // Weekday keys count from 1: key 1 gives index 0 and key 7 gives index 6. The regional
        // names are therefore read in the same order as kWeekdayNames, Sunday first.
        return regional.LongDayNames[std::size_t((row.Key - 1) % 7)];
    }
    return SummaryRowLabel(summary, row);
}

}  // namespace

std::string_view SummaryGroupingName(SummaryGrouping grouping) { return NamesOf(grouping).option; }

std::string SummaryRowLabel(const CallSummary& summary, const SummaryRow& row) {
    switch (summary.Grouping()) {
        case SummaryGrouping::Month: {
            const BillingMonth month = summary.MonthOf(row.Key);
            // Months that start on the 1st are calendar months, so year and month name them fully:
            // 1998-03-01 is cut after seven characters to 1998-03. With any other start day a
            // month touches two calendar months and needs both its ends.
            if (summary.MonthStartDay() == 1) {
                return IsoDate(month.first).substr(0, 7);
            }
            return IsoDate(month.first) + " to " + IsoDate(month.last);
        }
        case SummaryGrouping::Weekday:
            return std::string(kWeekdayNames[(row.Key - 1) % 7]);
        case SummaryGrouping::Hour: {
            std::string text;
            // Hour 7 becomes 07, so the labels have equal width and sort as text in the order of
            // the hours.
            AppendTwoDigits(text, static_cast<std::int32_t>(row.Key));
            return text;
        }
        case SummaryGrouping::Day:
            return IsoDate(DayOf(row));
    }
    return "";
}

void AppendSummaryRowLabel(std::string& text, const CallSummary& summary, const SummaryRow& row) {
    // Has to give the same text as the Day case of SummaryRowLabel; a change to the day format
    // belongs in both.
    if (summary.Grouping() == SummaryGrouping::Day) {
        AppendIsoDate(text, DayOf(row));
        return;
    }
    text += SummaryRowLabel(summary, row);
}

// Holds the whole table in memory, unlike WriteSummaryText, which builds one row at a time.
std::vector<std::vector<std::string>> SummaryTableRows(const CallSummary& summary,
                                                       const RegionalSettings& regional) {
    std::vector<std::vector<std::string>> table = {SummaryHeading(summary)};
    summary.ForEachRow([&](const SummaryRow& row) {
        table.push_back(SummaryCells(ShownLabel(summary, row, regional), row, regional));
    });
    // The totals row stands for no group, so its label is given here and its key is never looked
    // up.
    table.push_back(SummaryCells("Total", summary.TotalsRow(), regional));
    return table;
}

// Goes through the rows twice, first to measure and then to write, because the first line can be
// written only once every width is known. Each row's cells are built anew in both passes instead
// of being kept.
void WriteSummaryText(std::ostream& out, const CallSummary& summary,
                      const RegionalSettings& regional,
                      const std::optional<SummaryBudget>& budget) {
    // With any other grouping a given budget is ignored, and everything below that reads *budget
    // depends on this flag.
    const bool budgeted = budget && summary.Grouping() == SummaryGrouping::Month;
    const std::optional<LastMonth> last =
        budgeted ? LastMonthOf(summary, budget->today) : std::nullopt;
    std::vector<std::string> heading = SummaryHeading(summary);
    // Both passes take their cells from here, so what is measured is exactly what is written.
    const auto cells = [&](std::string label, const SummaryRow& row) {
        std::vector<std::string> shown = SummaryCells(std::move(label), row, regional);
        if (budgeted) {
            std::vector<std::string> more = BudgetCells(row, *budget, last, regional);
            shown.insert(shown.end(), more.begin(), more.end());
        }
        return shown;
    };
    std::vector<std::string> totals = SummaryCells("Total", summary.TotalsRow(), regional);
    if (budgeted) {
        const std::vector<std::string> more = BudgetHeading();
        heading.insert(heading.end(), more.begin(), more.end());
        // The totals have no budget cells. Without the empty ones added here the row would be
        // shorter than the table, and AlignedTable would treat it as a note and leave its sums
        // unaligned.
        totals.resize(heading.size());
    }
    // Created after the budget headings are added: Write throws on a row with more cells than the
    // table has columns.
    AlignedTable table(heading.size());
    table.Measure(heading);
    summary.ForEachRow([&](const SummaryRow& row) {
        table.Measure(cells(ShownLabel(summary, row, regional), row));
    });
    // Sums can be wider than the cells of any single row, so they have to be measured before the
    // first line goes out.
    table.Measure(totals);
    table.Write(out, heading);
    summary.ForEachRow([&](const SummaryRow& row) {
        table.Write(out, cells(ShownLabel(summary, row, regional), row));
    });
    table.Write(out, totals);
}

// One pass is enough here, as CSV needs no widths. Every row has to match the header field for
// field: the label, two dates for months, eleven figures, then the budget fields.
void WriteSummaryCsv(std::ostream& out, const CallSummary& summary,
                     const std::optional<SummaryBudget>& budget) {
    CsvWriter csv(out);
    const bool months = summary.Grouping() == SummaryGrouping::Month;
    const bool budgeted = budget && months;
    const std::optional<LastMonth> last =
        budgeted ? LastMonthOf(summary, budget->today) : std::nullopt;
    const auto append = [](std::vector<std::string>& fields, std::vector<std::string> more) {
        fields.insert(fields.end(), more.begin(), more.end());
    };
    std::vector<std::string> header = {std::string(SummaryGroupingName(summary.Grouping()))};
    if (months) {
        header.insert(header.end(), {"from", "to"});
    }
    // The same order as the figures in `write` below; each price appears twice, as cents and then
    // as the stored value.
    header.insert(header.end(), {"dials", "connects", "normal_minutes", "cheap_minutes",
                                 "free_minutes", "dial_price", "dial_price_value", "minutes_price",
                                 "minutes_price_value", "total", "total_value"});
    if (budgeted) {
        append(header, BudgetCsvHeader());
    }
    csv.Row(header);
    // `budgetFields` go after the row's own, with a budget.
    const auto write = [&](std::vector<std::string> fields, const SummaryRow& row,
                           std::vector<std::string> budgetFields) {
        fields.insert(fields.end(),
                      {std::to_string(row.Dials), std::to_string(row.Connects),
                       std::to_string(row.NormalMinutes), std::to_string(row.CheapMinutes),
                       std::to_string(row.FreeMinutes), CentsText(row.DialPrice.Value()),
                       StoredValueText(row.DialPrice.Value()), CentsText(row.MinutesPrice.Value()),
                       StoredValueText(row.MinutesPrice.Value()), CentsText(row.Total()),
                       StoredValueText(row.Total())});
        append(fields, std::move(budgetFields));
        csv.Row(fields);
    };
    summary.ForEachRow([&](const SummaryRow& row) {
        // A month is labelled by the year and month of its first day even when it starts later
        // than the 1st: 1998-03-15 to 1998-04-14 is 1998-03 here, and the two date fields that
        // follow carry the exact range.
        std::vector<std::string> fields = {
            months ? IsoDate(summary.MonthOf(row.Key).first).substr(0, 7)
                   : SummaryRowLabel(summary, row)};
        if (months) {
            const BillingMonth month = summary.MonthOf(row.Key);
            fields.insert(fields.end(), {IsoDate(month.first), IsoDate(month.last)});
        }
        write(std::move(fields), row,
              budgeted ? BudgetCsvFields(row, *budget, last) : std::vector<std::string>{});
    });
    std::vector<std::string> totals = {"total"};
    if (months) {
        // Blanks under "from" and "to", so that the sums stay below their own headings.
        totals.insert(totals.end(), {"", ""});
    }
    // One empty field for each budget heading, or none without a budget, keeps the total row as
    // long as the others.
    write(std::move(totals), summary.TotalsRow(),
          std::vector<std::string>(budgeted ? BudgetCsvHeader().size() : 0));
}

}  // namespace quorvel
