#include "analysis/internal/line_layout.h"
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
        // This pass gives the reader a line or two per chunk, so that handing a chunk over
        // costs about what marking it does: chunks of twice the bytes halve the hand-overs, and
        // with their few lines they hold about what the scan's chunks hold.
        LogChunking chunking = LogChunks;
        chunking.chunkBytes *= 2;
        // Its chunks cost the reader next to nothing, so the pass goes as fast as the threads
        // mark them: more chunks marked ahead keep them at it while one of them is slow.
        chunking.spareSlots = 8;
        // ParseLine reads no further than the time fields.
        MarkedLines lines(LogFile, nullptr, kTimeFieldsEnd, chunking);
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
