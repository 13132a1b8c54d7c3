#include "analysis/internal/parse_date_and_time.h"
#include "analysis/marked_lines.h"
#include "analysis/read_log.h"
#include "analysis/read_progress.h"

namespace quorvel {

void TReadLog::FillDateLists(DateList& FromList, DateList& ToList) {
    if (OpenText(LogFile, dlgQuorvel_.CurrentSettings().ModemLogPath, 'r') != 0) {
        return;
    }
    try {
        FromList.Clear();
        ToList.Clear();
        DateField lastEntry{};
        bool anyEntry = false;
        std::int32_t hour = 0;
        std::int32_t minute = 0;
        ReadProgress progress(dlgQuorvel_, LogFile);
        // ParseLine reads no further than the time fields.
        MarkedLines lines(LogFile, nullptr, kTimeFieldsEnd, LogChunks);
        MarkedLine marked;
        while (lines.Next(marked)) {
            const std::string_view line = marked.text;
            progress.Check(marked.offset);
            ParseMarkedLine(marked, hour, minute);
            if (!anyEntry || !HasDateText(line, lastEntry)) {
                lastEntry = DateFieldOf(line);
                FromList.Append(View(lastEntry));
                ToList.Append(View(lastEntry));
                anyEntry = true;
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
