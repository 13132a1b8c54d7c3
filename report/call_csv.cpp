#include "report/call_csv.h"

#include "platform/windows1252.h"
#include "report/record_texts.h"

namespace quorvel {

CallCsvWriter::CallCsvWriter(std::ostream& out) : csv_(out) {
    csv_.Row({"date", "date_text", "start", "end", "normal_minutes", "cheap_minutes",
              "free_minutes", "used_173", "dial_price", "dial_price_value", "minutes_price",
              "minutes_price_value", "price", "price_value"});
}

void CallCsvWriter::AddPricedCall(const PricedCall& call) {
    const std::optional<std::string> date = IsoDateOf(call.When);
    csv_.Row({date.value_or(""), date ? "" : Windows1252ToUtf8(call.When.DateText),
              TimeText(call.StartHour, call.StartMinute), TimeText(call.EndHour, call.EndMinute),
              std::to_string(call.NormalMinutes), std::to_string(call.CheapMinutes),
              std::to_string(call.FreeMinutes), call.Used173 ? "1" : "0", CentsText(call.DialPrice),
              StoredValueText(call.DialPrice), CentsText(call.MinutesPrice.Value()),
              StoredValueText(call.MinutesPrice.Value()), CentsText(call.LinePrice.Value()),
              StoredValueText(call.LinePrice.Value())});
}

}  // namespace quorvel
