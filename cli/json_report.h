#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/call_records.h"
#include "analysis/call_summary.h"
#include "analysis/read_log.h"
#include "cli/json_date_members.h"
#include "platform/regional_settings.h"
#include "platform/text_written_behind.h"
#include "report/amount_texts.h"
#include "report/summary_budget.h"
#include "report/tariff_comparison.h"
#include "settings/settings.h"

namespace quorvel {

// What a JSON report ends with, once the run is over.
struct JsonReportEnding {
    bool analysed = false;  // whether the analysis ran over the range
    std::string from;       // the range the analysis ran over, as the date lists show it
    std::string to;
    const TReadLog* readLog = nullptr;  // the analysis, when one ran
    std::string fieldTexts[3];          // the three total fields as the window shows them
    // With the statistics report: its lines as the window shows them afterwards.
    std::optional<std::vector<std::string>> statisticsLines;
    std::vector<std::string> messages;  // every message box, in the order shown
};

// The JSON document of a report, written while the analysis runs: each call goes out as it
// comes, so the document holds no call in memory; the dials per day are summed elsewhere
// (DialsPerDay) and written at the end. Keys: "tariff", "calls", "range", "dials_per_day" (the
// dials of each day and what they and the *173* calls connected that day added to the dial total),
// "totals", "statistics" (with the statistics report) and "messages". Money is {"value": the stored
// value, as the shortest decimal that reads back to it in its own format (0.08, not
// 0.08000000000004093 for a 6-byte 0,08), "text": the window's text}. Arrays hold one element a
// line.
class JsonReportWriter : public CallRecordSink {
public:
    // Where the text of the calls and the dials per day is written: by the thread that makes
    // it, or by a thread of the writer's own while the next part is made.
    enum class CallsOutput { Direct, Background };

    // `dialsPerDay` holds the run's dials by the time Finish is called.
    JsonReportWriter(std::ostream& out, const Settings& settings, const RegionalSettings& regional,
                     const CallSummary& dialsPerDay, CallsOutput output = CallsOutput::Direct);
    JsonReportWriter(const JsonReportWriter&) = delete;
    JsonReportWriter& operator=(const JsonReportWriter&) = delete;
    ~JsonReportWriter() override;

    void AddCountedLine(const CountedLine&) override {}
    void AddPricedCall(const PricedCall& call) override;

    void Finish(const JsonReportEnding& ending);

private:
    void StartCalls();
    void WritePending();

    std::ostream& out_;
    const Settings& settings_;
    const RegionalSettings& regional_;
    bool started_ = false;
    bool anyCall_ = false;
    const CallSummary& days_;
    // The money members by amount: a double's, and a 6-byte value's (kept widened).
    AmountTexts doubleMoney_;
    AmountTexts storedMoney_;
    JsonDateMembers dates_;
    std::string pending_;     // the records' text not yet written
    std::size_t blockBytes_;  // how much of it goes out at once
    std::optional<TextWrittenBehind> output_;
};

// A summary as one JSON document: "summary", "month_start", "rows", "totals", "messages". With
// a budget, month rows also hold "budget" and "share_percent", the last one "projected" (null
// once its month is over), and "budget" before "messages" tells the last month's standing:
// "amount", "today", "last_month", "cost", "share_percent", "projected" and "exceeded".
void WriteSummaryJson(std::ostream& out, const CallSummary& summary,
                      const RegionalSettings& regional, const std::vector<std::string>& messages,
                      const std::optional<SummaryBudget>& budget = std::nullopt);

// The most expensive calls, dearest first, as one JSON document: "top" (how many were asked
// for), "calls" (as the report's "calls" holds them), "messages".
void WriteTopCallsJson(std::ostream& out, const std::vector<PricedCall>& calls, std::size_t count,
                       const RegionalSettings& regional, const std::vector<std::string>& messages);

// A tariff comparison as one JSON document: "range", "tariffs" (the one in use first),
// "messages".
void WriteComparisonJson(std::ostream& out, const std::vector<TariffResult>& results,
                         const std::string& from, const std::string& to,
                         const RegionalSettings& regional,
                         const std::vector<std::string>& messages);

}  // namespace quorvel
