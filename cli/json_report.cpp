#include "cli/json_report.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string_view>

#include "analysis/two_digits.h"
#include "cli/json_text.h"
#include "platform/number_format.h"
#include "platform/real48_text.h"
#include "platform/windows1252.h"
#include "report/month_budget.h"
#include "report/record_texts.h"
#include "report/summary_table.h"

namespace quorvel {

namespace {

using Json = nlohmann::ordered_json;

// Records go out in blocks this large, in fewer writes than the stream's own buffer would make;
// to a thread of their own in larger ones, as waking it up costs more than a write.
constexpr std::size_t kPendingBytes = 64 * 1024;
constexpr std::size_t kBackgroundPendingBytes = 1024 * 1024;

constexpr std::string_view kWeekdayKeys[] = {"sunday",   "monday", "tuesday", "wednesday",
                                             "thursday", "friday", "saturday"};

// A 6-byte value as the double nearest the shortest decimal that reads back to it: nlohmann
// writes that double with no more digits, in a text that reads back to the same double.
double StoredNumber(Real48 stored) {
    const std::string text = ShortestText(stored);
    double number = 0;
    std::from_chars(text.data(), text.data() + text.size(), number);
    return number;
}

// nlohmann writes a double as the shortest decimal that reads back to it.
Json Money(double stored, const RegionalSettings& regional) {
    return {{"value", stored}, {"text", FormatCurrency(stored, regional)}};
}

Json Money(Real48 stored, const RegionalSettings& regional) {
    return {{"value", StoredNumber(stored)}, {"text", FormatCurrency(stored.Value(), regional)}};
}

// A sum that is never stored, as the double nearest it.
Json Money(long double sum, const RegionalSettings& regional) {
    return {{"value", static_cast<double>(sum)}, {"text", FormatCurrency(sum, regional)}};
}

Json TariffJson(const Settings& settings) {
    return {{"cheap_from", settings.StartCheapTimeH + ":" + settings.StartCheapTimeM},
            {"cheap_to", settings.EndCheapTimeH + ":" + settings.EndCheapTimeM},
            {"cheap_saturday", settings.CheapSaturday},
            {"cheap_sunday", settings.CheapSunday},
            {"free_minutes", settings.Effect},
            {"dial_price", settings.DialPrice},
            {"normal_minute_price", settings.ExpUnitPrice},
            {"cheap_minute_price", settings.UnitPrice},
            {"dial_price_173", settings.DialPrice173},
            {"minute_price_173", StoredNumber(settings.UnitPrice173)},
            {"minutes_before_173", settings.Effect173}};
}

Json TotalsJson(const TTotals& totals, const RegionalSettings& regional) {
    return {{"dial_price", Money(totals.DialTotal, regional)},
            {"dials", totals.Dials},
            {"minutes_price", Money(totals.MinutesTotal, regional)},
            {"connects", totals.Connects},
            {"total", Money(totals.DialTotal.Value() + totals.MinutesTotal.Value(), regional)}};
}

// Lines and messages of the window, which quote the log's text beside the locale's.
std::vector<std::string> WindowTexts(const std::vector<std::string>& texts) {
    std::vector<std::string> converted;
    for (const std::string& text : texts) converted.push_back(WindowTextToUtf8(text));
    return converted;
}

Json StatisticsJson(const TReadLog& readLog, const std::vector<std::string>& lines) {
    Json perWeekday = Json::object();
    for (std::size_t day = 0; day < 7; ++day) {
        perWeekday[std::string(kWeekdayKeys[day])] = readLog.Totals.DayCalls[day + 1];
    }
    return {{"lines", lines},
            {"connects", readLog.Totals.Connects},
            {"dials", readLog.Totals.Dials},
            {"expensive_minutes", readLog.ExpMinutes},
            {"cheap_minutes", readLog.CheapMinutes},
            {"free_minutes", readLog.FreeMinutes},
            {"dials_per_weekday", perWeekday}};
}

Json SummaryRowJson(const SummaryRow& row, const RegionalSettings& regional) {
    return {{"dials", row.Dials},
            {"connects", row.Connects},
            {"normal_minutes", row.NormalMinutes},
            {"cheap_minutes", row.CheapMinutes},
            {"free_minutes", row.FreeMinutes},
            {"dial_price", Money(row.DialPrice, regional)},
            {"minutes_price", Money(row.MinutesPrice, regional)},
            {"total", Money(row.Total(), regional)}};
}

// What a budget adds to a month row: the budget and the row's share of it, and on the last
// month its projection (null once that month is over).
Json BudgetRowJson(const SummaryRow& row, const SummaryBudget& budget,
                   const std::optional<LastMonth>& last, const RegionalSettings& regional) {
    Json members = {
        {"budget", Money(budget.amount, regional)},
        {"share_percent", static_cast<double>(SharePercent(row.Total(), budget.amount))}};
    if (last && last->key == row.Key) {
        members["projected"] = last->projected ? Money(*last->projected, regional) : Json(nullptr);
    }
    return members;
}

// The last billing month against the budget, for a script to test "exceeded".
Json BudgetJson(const CallSummary& summary, const SummaryBudget& budget,
                const std::optional<LastMonth>& last, const RegionalSettings& regional) {
    Json standing = {{"amount", Money(budget.amount, regional)},
                     {"today", IsoDate(DecodeDate(budget.today))},
                     {"last_month", nullptr},
                     {"cost", nullptr},
                     {"share_percent", nullptr},
                     {"projected", nullptr},
                     {"exceeded", false}};
    if (last) {
        SummaryRow row;
        row.Key = last->key;
        standing["last_month"] = SummaryRowLabel(summary, row);
        standing["cost"] = Money(last->cost, regional);
        standing["share_percent"] = static_cast<double>(SharePercent(last->cost, budget.amount));
        if (last->projected) {
            standing["projected"] = Money(*last->projected, regional);
        }
        standing["exceeded"] = ExceedsBudget(last->cost, last->projected, budget.amount);
    }
    return standing;
}

// The log's text and the window's are made UTF-8 before they go in; what else is no UTF-8
// (from a settings file) becomes U+FFFD.
std::string Dump(const Json& value, int indent = -1) {
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

// Appends `key` and its value as a member after the first one.
void AppendMember(std::string& text, std::string_view key, const Json& value) {
    text += ",\n";
    text += Dump(Json(key));
    text += ':';
    text += Dump(value);
}

void Member(std::ostream& out, std::string_view key, const Json& value) {
    std::string text;
    AppendMember(text, key, value);
    out << text;
}

// The members of a call's record between its date and its money, whose text has a bound:
// written in place, as appending them one by one costs more than making them.
constexpr std::size_t kTimesAndMinutesBytes = 256;

char* Put(char* at, std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

// The call line's HH:MM as a JSON string.
char* PutTime(char* at, std::int32_t hour, std::int32_t minute) {
    *at++ = '"';
    at = PutTwoDigits(at, hour);
    *at++ = ':';
    at = PutTwoDigits(at, minute);
    *at++ = '"';
    return at;
}

char* PutInteger(char* at, std::int64_t number) { return std::to_chars(at, at + 20, number).ptr; }

// A call's record, its members one by one as the document of a record would dump them.
void AppendCallJson(std::string& text, const PricedCall& call, JsonDateMembers& dates,
                    AmountTexts& doubleMoney, AmountTexts& storedMoney) {
    using namespace std::string_view_literals;
    text += '{';
    text += dates.Of(call.When);
    char members[kTimesAndMinutesBytes];
    char* at = Put(members, ",\"start\":"sv);
    at = PutTime(at, call.StartHour, call.StartMinute);
    at = Put(at, ",\"end\":"sv);
    at = PutTime(at, call.EndHour, call.EndMinute);
    at = Put(at, ",\"normal_minutes\":"sv);
    at = PutInteger(at, call.NormalMinutes);
    at = Put(at, ",\"cheap_minutes\":"sv);
    at = PutInteger(at, call.CheapMinutes);
    at = Put(at, ",\"free_minutes\":"sv);
    at = PutInteger(at, call.FreeMinutes);
    at = Put(at, call.Used173 ? ",\"used_173\":true"sv : ",\"used_173\":false"sv);
    at = Put(at, ",\"dial_price\":"sv);
    text.append(members, at);
    text += doubleMoney.Of(call.DialPrice);
    text += ",\"minutes_price\":"sv;
    text += storedMoney.Of(call.MinutesPrice.Value());
    text += ",\"price\":"sv;
    text += storedMoney.Of(call.LinePrice.Value());
    text += ",\"dial_price_in_dial_total\":"sv;
    text += doubleMoney.Of(call.DialTotalAddend);
    text += '}';
}

// The money members by amount, of a double and of a 6-byte value (kept widened).
AmountTexts DoubleMoneyTexts(const RegionalSettings& regional) {
    return AmountTexts([regional = &regional](long double amount) {
        return Dump(Money(static_cast<double>(amount), *regional));
    });
}

AmountTexts StoredMoneyTexts(const RegionalSettings& regional) {
    return AmountTexts([regional = &regional](long double amount) {
        return Dump(Money(Real48::FromExtended(amount), *regional));
    });
}

}  // namespace

JsonReportWriter::JsonReportWriter(std::ostream& out, const Settings& settings,
                                   const RegionalSettings& regional, const CallSummary& dialsPerDay,
                                   CallsOutput output)
    : out_(out),
      settings_(settings),
      regional_(regional),
      days_(dialsPerDay),
      doubleMoney_(DoubleMoneyTexts(regional)),
      storedMoney_(StoredMoneyTexts(regional)),
      blockBytes_(output == CallsOutput::Background ? kBackgroundPendingBytes : kPendingBytes) {
    if (output == CallsOutput::Background) {
        output_.emplace([&out](std::string_view text) { out << text; });
    }
}

void JsonReportWriter::StartCalls() {
    if (started_) {
        return;
    }
    // The settings are loaded by the time the first record comes, or the run is over.
    pending_ += "{\"tariff\":" + Dump(TariffJson(settings_)) + ",\n\"calls\":[";
    started_ = true;
}

JsonReportWriter::~JsonReportWriter() {
    // A run that ends early still gives the calls so far, as it always has.
    WritePending();
}

void JsonReportWriter::WritePending() {
    if (output_) {
        output_->HandOver(pending_);
        return;
    }
    out_ << pending_;
    pending_.clear();
}

void JsonReportWriter::AddPricedCall(const PricedCall& call) {
    StartCalls();
    pending_ += anyCall_ ? ",\n" : "\n";
    AppendCallJson(pending_, call, dates_, doubleMoney_, storedMoney_);
    anyCall_ = true;
    if (pending_.size() >= blockBytes_) {
        WritePending();
    }
}

void JsonReportWriter::Finish(const JsonReportEnding& ending) {
    StartCalls();
    pending_ += anyCall_ ? "\n]" : "]";
    const bool analysed = ending.analysed;
    AppendMember(pending_, "range",
                 {{"from", analysed ? Json(Windows1252ToUtf8(ending.from)) : Json(nullptr)},
                  {"to", analysed ? Json(Windows1252ToUtf8(ending.to)) : Json(nullptr)}});
    pending_ += ",\n\"dials_per_day\":[";
    bool firstDay = true;
    days_.ForEachRow([&](const SummaryRow& day) {
        std::string& text = pending_;
        // An ISO date needs no escape.
        text += firstDay ? "\n{\"date\":\"" : ",\n{\"date\":\"";
        AppendSummaryRowLabel(text, days_, day);
        text += "\",\"dials\":";
        AppendJsonInteger(text, day.Dials);
        text += ",\"dial_price\":";
        text += storedMoney_.Of(day.DialPrice.Value());
        text += '}';
        firstDay = false;
        if (pending_.size() >= blockBytes_) {
            WritePending();
        }
    });
    pending_ += firstDay ? "]" : "\n]";
    WritePending();
    // The rest is written here, after the blocks before it.
    output_.reset();
    Json totals = nullptr;
    if (ending.readLog != nullptr) {
        totals = TotalsJson(ending.readLog->Totals, regional_);
        totals["fields"] = {{"dial_price", ending.fieldTexts[0]},
                            {"minutes_price", ending.fieldTexts[1]},
                            {"total", ending.fieldTexts[2]}};
    }
    Member(out_, "totals", totals);
    if (ending.statisticsLines) {
        Member(out_, "statistics",
               ending.readLog != nullptr
                   ? StatisticsJson(*ending.readLog, WindowTexts(*ending.statisticsLines))
                   : Json(nullptr));
    }
    Member(out_, "messages", WindowTexts(ending.messages));
    out_ << "\n}\n";
}

void WriteSummaryJson(std::ostream& out, const CallSummary& summary,
                      const RegionalSettings& regional, const std::vector<std::string>& messages,
                      const std::optional<SummaryBudget>& budget) {
    const std::string_view grouping = SummaryGroupingName(summary.Grouping());
    const bool budgeted = budget && summary.Grouping() == SummaryGrouping::Month;
    const std::optional<LastMonth> last =
        budgeted ? LastMonthOf(summary, budget->today) : std::nullopt;
    out << "{" << Dump(Json("summary")) << ':' << Dump(Json(grouping));
    Member(out, "month_start", summary.MonthStartDay());
    out << ",\n\"rows\":[";
    bool first = true;
    // One row at a time: a summary by month or day may have very many.
    summary.ForEachRow([&](const SummaryRow& row) {
        Json entry = {{std::string(grouping), SummaryRowLabel(summary, row)}};
        if (summary.Grouping() == SummaryGrouping::Month) {
            const BillingMonth month = summary.MonthOf(row.Key);
            entry["from"] = IsoDate(month.first);
            entry["to"] = IsoDate(month.last);
        }
        entry.update(SummaryRowJson(row, regional));
        if (budgeted) {
            entry.update(BudgetRowJson(row, *budget, last, regional));
        }
        out << (first ? "\n" : ",\n") << Dump(entry);
        first = false;
    });
    out << (first ? "]" : "\n]");
    Member(out, "totals", SummaryRowJson(summary.TotalsRow(), regional));
    if (budgeted) {
        Member(out, "budget", BudgetJson(summary, *budget, last, regional));
    }
    Member(out, "messages", WindowTexts(messages));
    out << "\n}\n";
}

void WriteTopCallsJson(std::ostream& out, const std::vector<PricedCall>& calls, std::size_t count,
                       const RegionalSettings& regional, const std::vector<std::string>& messages) {
    out << "{" << Dump(Json("top")) << ':' << Dump(Json(count)) << ",\n\"calls\":[";
    AmountTexts doubleMoney = DoubleMoneyTexts(regional);
    AmountTexts storedMoney = StoredMoneyTexts(regional);
    JsonDateMembers dates;
    std::string text;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        text += i == 0 ? "\n" : ",\n";
        AppendCallJson(text, calls[i], dates, doubleMoney, storedMoney);
    }
    out << text;
    out << (calls.empty() ? "]" : "\n]");
    Member(out, "messages", WindowTexts(messages));
    out << "\n}\n";
}

void WriteComparisonJson(std::ostream& out, const std::vector<TariffResult>& results,
                         const std::string& from, const std::string& to,
                         const RegionalSettings& regional,
                         const std::vector<std::string>& messages) {
    const std::optional<long double> base = results.empty() ? std::nullopt : TotalOf(results[0]);
    Json tariffs = Json::array();
    for (const TariffResult& result : results) {
        Json entry = {{"name", result.Name}};
        if (const std::optional<long double> total = TotalOf(result)) {
            entry.update(TotalsJson(*result.Totals, regional));
            entry["difference"] = base ? Money(*total - *base, regional) : Json(nullptr);
            entry["cheapest"] = IsCheapest(result, results);
        } else {
            entry["message"] = WindowTextToUtf8(result.Message);
        }
        tariffs.push_back(std::move(entry));
    }
    const Json document = {
        {"range", {{"from", Windows1252ToUtf8(from)}, {"to", Windows1252ToUtf8(to)}}},
        {"tariffs", tariffs},
        {"messages", WindowTexts(messages)}};
    out << Dump(document, 2) << '\n';
}

}  // namespace quorvel
