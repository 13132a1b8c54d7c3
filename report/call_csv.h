#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "analysis/call_records.h"
#include "report/amount_texts.h"
#include "report/csv_writer.h"

namespace quorvel {

// Writes one CSV row per priced call, after a header row: date (ISO, empty when the date text
// is not a valid date), date_text (the text of such a date, as UTF-8, otherwise empty), start, end,
// normal_minutes, cheap_minutes, free_minutes, used_173 (0 or 1), and dial_price,
// minutes_price and price (the call line's amount), each as the window's cents and, in the
// column after it with "_value" appended, as the stored value. The minutes_price column adds
// up to the Minutes price total; the dial total also holds the dials that led to no call.
class CallCsvWriter : public CallRecordSink {
public:
    explicit CallCsvWriter(std::ostream& out);

    void AddCountedLine(const CountedLine&) override {}
    void AddPricedCall(const PricedCall& call) override;

private:
    // The date and date_text columns, made once for the calls of one date text: a log gives
    // its calls day by day.
    const std::string& DateFields(const RecordDate& when);

    CsvWriter csv_;
    AmountTexts amounts_;  // an amount's two columns
    bool dateMade_ = false;
    std::string dateText_;
    std::optional<DateValue> date_;
    std::string dateFields_;
};

}  // namespace quorvel
