#include "report/call_csv.h"

#include "platform/windows1252.h"
#include "report/record_texts.h"

namespace quorvel {

CallCsvWriter::CallCsvWriter(std::ostream& out)
    : csv_(out), cents_(CentsText), values_(StoredValueText) {
    csv_.Row({"date", "date_text", "start", "end", "normal_minutes", "cheap_minutes",
              "free_minutes", "used_173", "dial_price", "dial_price_value", "minutes_price",
              "minutes_price_value", "price", "price_value"});
}

void CallCsvWriter::AmountFields(long double amount) {
    csv_.Field(cents_.Of(amount));
    csv_.Field(values_.Of(amount));
}

void CallCsvWriter::AddPricedCall(const PricedCall& call) {
    const std::optional<std::string> date = IsoDateOf(call.When);
    csv_.Field(date.value_or(""));
    csv_.Field(date ? "" : Windows1252ToUtf8(call.When.DateText));
    csv_.Field(TimeText(call.StartHour, call.StartMinute));
    csv_.Field(TimeText(call.EndHour, call.EndMinute));
    csv_.Field(std::to_string(call.NormalMinutes));
    csv_.Field(std::to_string(call.CheapMinutes));
    csv_.Field(std::to_string(call.FreeMinutes));
    csv_.Field(call.Used173 ? "1" : "0");
    AmountFields(call.DialPrice);
    AmountFields(call.MinutesPrice.Value());
    AmountFields(call.LinePrice.Value());
    csv_.EndRow();
}

}  // namespace quorvel
