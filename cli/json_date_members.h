#pragma once

#include <optional>
#include <string>

#include "analysis/call_records.h"
#include "platform/date.h"

namespace quorvel {

// The "date" and "date_text" members of a call's JSON record, made once for the calls of one
// date text: a log gives its calls day by day.
class JsonDateMembers {
public:
    // `"date":"1998-03-15","date_text":"03-15-1998"`, or `"date":null,...` for a text that is
    // not a valid date; valid until the next call.
    const std::string& Of(const RecordDate& when);

private:
    bool made_ = false;
    std::string dateText_;
    std::optional<DateValue> date_;
    std::string members_;
};

}  // namespace quorvel
