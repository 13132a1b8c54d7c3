#include <string>

#include "analysis/read_log.h"

namespace quorvel {

namespace {

// ParseLine reads no further than this.
constexpr std::size_t kDateListLineLength = 16;

}  // namespace

void TReadLog::FillDateLists(DateList& FromList, DateList& ToList) {
    if (OpenText(LogFile, dlgQuorvel_.CurrentSettings().ModemLogPath, 'r') != 0) {
        return;
    }
    try {
        FromList.Clear();
        ToList.Clear();
        std::string_view line;
        std::string dateText;
        std::string lastEntry;
        std::int32_t hour = 0;
        std::int32_t minute = 0;
        while (LogFile.NextLine(line, kDateListLineLength)) {
            ParseLine(line, hour, minute, dateText);
            if (dateText != lastEntry) {
                FromList.Append(dateText);
                ToList.Append(dateText);
                lastEntry = dateText;
            }
        }
        FromList.Select(0);
        ToList.Select(ToList.Count() - 1);
        LogFile.Close();
    } catch (...) {
        LogFile.CloseQuietly();
        throw;
    }
}

}  // namespace quorvel
