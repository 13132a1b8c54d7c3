/*
 * Makes the two date members of a call's record and keeps them for as long as the date stays the
 * same.
 */
#include "cli/json_date_members.h"

#include "cli/json_text.h"
#include "platform/windows1252.h"
#include "report/record_texts.h"

namespace quorvel {

const std::string& JsonDateMembers::Of(const RecordDate& when) {
    if (made_ && when.DateText == dateText_ && when.Date == date_) {
        return members_;
    }
    members_ = "\"date\":";
    if (const std::optional<std::string> date = IsoDateOf(when)) {
        AppendJsonString(members_, *date);
    } else {
        members_ += "null";
    }
    members_ += ",\"date_text\":";
    AppendJsonString(members_, Windows1252ToUtf8(when.DateText));
    // An own copy, so the next comparison does not need this caller's text.
    dateText_ = when.DateText;
    date_ = when.Date;
    made_ = true;
    return members_;
}

}  // namespace quorvel
