/*
 * Turns each priced call into one CSV row of fourteen columns. The constructor writes the header,
 * so its column order and the order of the calls in AddPricedCall must change together. Dates and
 * amounts come as ready-made pairs with their comma inside, so they go through Fields; Field would
 * quote that comma and merge the pair into one column.
 */
#include "report/call_csv.h"

#include "platform/windows1252.h"
#include "report/record_texts.h"

namespace quorvel {

namespace {

std::string AmountFieldsOf(long double amount) {
    std::string fields;
    CsvWriter::AppendField(fields, CentsText(amount));
    fields += ',';
    CsvWriter::AppendField(fields, StoredValueText(amount));
    return fields;
}

}  // namespace

CallCsvWriter::CallCsvWriter(std::ostream& out) : csv_(out), amounts_(AmountFieldsOf) {
    csv_.Row({"date", "date_text", "start", "end", "normal_minutes", "cheap_minutes",
              "free_minutes", "used_173", "dial_price", "dial_price_value", "minutes_price",
              "minutes_price_value", "price", "price_value"});
}

const std::string& CallCsvWriter::DateFields(const RecordDate& when) {
    // Both the text and the date must match before the columns are reused. Without dateMade_, a
    // first call with an empty text and no date would match the initial members and get an empty
    // string without its comma, one column short.
    if (dateMade_ && when.DateText == dateText_ && when.Date == date_) {
        return dateFields_;
    }
    const std::optional<std::string> date = IsoDateOf(when);
    dateFields_.clear();
    CsvWriter::AppendField(dateFields_, date.value_or(""));
    dateFields_ += ',';
    CsvWriter::AppendField(dateFields_, date ? "" : Windows1252ToUtf8(when.DateText));
    dateText_ = when.DateText;
    date_ = when.Date;
    dateMade_ = true;
    return dateFields_;
}

void CallCsvWriter::AddPricedCall(const PricedCall& call) {
    csv_.Fields(DateFields(call.When));
    csv_.Field(TimeText(call.StartHour, call.StartMinute));
    csv_.Field(TimeText(call.EndHour, call.EndMinute));
    csv_.Field(std::to_string(call.NormalMinutes));
    csv_.Field(std::to_string(call.CheapMinutes));
    csv_.Field(std::to_string(call.FreeMinutes));
    csv_.Field(call.Used173 ? "1" : "0");
    csv_.Fields(amounts_.Of(call.DialPrice));
    csv_.Fields(amounts_.Of(call.MinutesPrice.Value()));
    csv_.Fields(amounts_.Of(call.LinePrice.Value()));
    csv_.EndRow();
}

}  // namespace quorvel
