/*
 * Turns a CallSummary into a text table for people or a CSV for programs. Both forms walk the
 * summary's rows in its own order and close with its totals row. The text form builds all its
 * cells first and leaves the alignment to WriteAlignedTable, while the CSV goes out row by row.
 * The grouping chooses the heading, the row labels and, in the CSV, the number of columns.
 */
#include "ui/report/summary_table.h"

#include <vector>

#include "analysis/read_log.h"
#include "analysis/two_digits.h"
#include "platform/number_format.h"
#include "ui/report/csv_writer.h"
#include "ui/report/record_texts.h"
#include "ui/report/text_table.h"

namespace quorvel {

namespace {

// Starts with Sunday because SummaryRowLabel maps key 1 to index 0.
constexpr std::string_view kWeekdayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                              "Thursday", "Friday", "Saturday"};

std::string_view LabelHeading(SummaryGrouping grouping) {
    switch (grouping) {
        case SummaryGrouping::Month:
            return "Month";
        case SummaryGrouping::Weekday:
            return "Weekday";
        case SummaryGrouping::Hour:
            return "Hour";
    }
    // Reached only by a value that none of the cases names.
    return "";
}

}  // namespace

// The lower-case names head the first CSV column; LabelHeading has the capitalised ones for the
// text table.
std::string_view SummaryGroupingName(SummaryGrouping grouping) {
    switch (grouping) {
        case SummaryGrouping::Month:
            return "month";
        case SummaryGrouping::Weekday:
            return "weekday";
        case SummaryGrouping::Hour:
            return "hour";
    }
    return "";
}

std::string SummaryRowLabel(const CallSummary& summary, const SummaryRow& row) {
    switch (summary.Grouping()) {
        case SummaryGrouping::Month: {
            const BillingMonth month = summary.MonthOf(row.Key);
            if (summary.MonthStartDay() == 1) {
                // A month that starts on day 1 is a calendar month, so year and month are enough:
                // "2026-12-01" is cut to "2026-12".
                return IsoDate(month.first).substr(0, 7);
            }
            // With another start day the period crosses a month's end, so the label needs both
            // dates.
            return IsoDate(month.first) + " to " + IsoDate(month.last);
        }
        case SummaryGrouping::Weekday:
            // Keys count from 1: key 1 gives index 0, Sunday, and key 7 gives index 6, Saturday.
            return std::string(kWeekdayNames[(row.Key - 1) % 7]);
        case SummaryGrouping::Hour: {
            std::string text;
            AppendTwoDigits(text, static_cast<std::int32_t>(row.Key));
            return text;
        }
    }
    return "";
}

std::vector<std::vector<std::string>> SummaryTableRows(const CallSummary& summary,
                                                       const RegionalSettings& regional) {
    // This first row fixes the number of columns for WriteAlignedTable. The `cells` lambda must
    // return as many cells in the same order, since a shorter row would be set as an unaligned
    // note.
    std::vector<std::vector<std::string>> table = {{std::string(LabelHeading(summary.Grouping())),
                                                    "Dials", "Connects", "Normal", "Cheap", "Free",
                                                    "Dial price", "Minutes price", "Total"}};
    const auto cells = [&](std::string label, const SummaryRow& row) {
        return std::vector<std::string>{std::move(label),
                                        std::to_string(row.Dials),
                                        std::to_string(row.Connects),
                                        HoursMinutesText(row.NormalMinutes),
                                        HoursMinutesText(row.CheapMinutes),
                                        HoursMinutesText(row.FreeMinutes),
                                        FormatCurrency(row.DialPrice.Value(), regional),
                                        FormatCurrency(row.MinutesPrice.Value(), regional),
                                        FormatCurrency(row.Total(), regional)};
    };
    for (const SummaryRow& row : summary.Rows()) {
        table.push_back(cells(SummaryRowLabel(summary, row), row));
    }
    table.push_back(cells("Total", summary.TotalsRow()));
    return table;
}

void WriteSummaryText(std::ostream& out, const CallSummary& summary,
                      const RegionalSettings& regional) {
    WriteAlignedTable(out, SummaryTableRows(summary, regional));
}

// Takes no regional settings, unlike the text form. Minutes are written as plain counts and not as
// hours and minutes.
void WriteSummaryCsv(std::ostream& out, const CallSummary& summary) {
    CsvWriter csv(out);
    const bool months = summary.Grouping() == SummaryGrouping::Month;
    std::vector<std::string> header = {std::string(SummaryGroupingName(summary.Grouping()))};
    // Grouping by month adds two columns, 14 instead of 12. The header, the rows and the totals
    // each add them separately, so a change here must be made in all three places.
    if (months) {
        header.insert(header.end(), {"from", "to"});
    }
    header.insert(header.end(), {"dials", "connects", "normal_minutes", "cheap_minutes",
                                 "free_minutes", "dial_price", "dial_price_value", "minutes_price",
                                 "minutes_price_value", "total", "total_value"});
    csv.Row(header);
    const auto write = [&](std::vector<std::string> fields, const SummaryRow& row) {
        // Each amount is written twice, once through CentsText and once through StoredValueText in
        // the `_value` column beside it. The order must follow the header above.
        fields.insert(fields.end(),
                      {std::to_string(row.Dials), std::to_string(row.Connects),
                       std::to_string(row.NormalMinutes), std::to_string(row.CheapMinutes),
                       std::to_string(row.FreeMinutes), CentsText(row.DialPrice.Value()),
                       StoredValueText(row.DialPrice.Value()), CentsText(row.MinutesPrice.Value()),
                       StoredValueText(row.MinutesPrice.Value()), CentsText(row.Total()),
                       StoredValueText(row.Total())});
        csv.Row(fields);
    };
    for (const SummaryRow& row : summary.Rows()) {
        // Months do not use SummaryRowLabel here, because the period has its own two columns. A
        // period from 2026-12-15 is labelled just "2026-12".
        std::vector<std::string> fields = {
            months ? IsoDate(summary.MonthOf(row.Key).first).substr(0, 7)
                   : SummaryRowLabel(summary, row)};
        if (months) {
            const BillingMonth month = summary.MonthOf(row.Key);
            fields.insert(fields.end(), {IsoDate(month.first), IsoDate(month.last)});
        }
        write(std::move(fields), row);
    }
    std::vector<std::string> totals = {"total"};
    if (months) {
        // Empty dates keep the totals under their own headings.
        totals.insert(totals.end(), {"", ""});
    }
    write(std::move(totals), summary.TotalsRow());
}

}  // namespace quorvel
