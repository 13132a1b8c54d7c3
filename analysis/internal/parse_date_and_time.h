#pragma once

// The scan's fast path, for the files of analysis/ that read every line of the log.

#include <cstdint>
#include <string_view>

#include "analysis/internal/line_layout.h"
#include "analysis/marked_lines.h"
#include "analysis/read_log.h"

namespace quorvel {

// The usual line, a full one of the last converted date with two-digit times, is read here and
// allocates nothing.
inline void TReadLog::ParseDateAndTime(std::string_view Line, std::int32_t& Hour,
                                       std::int32_t& Minute) {
    if (hasConvertedDate_ && ParsesOnConvertedDate(Line, convertedDateText_, Hour, Minute))
        [[likely]] {
        LogDate = convertedDate_;
        return;
    }
    ParseDateAndTimeInFull(Line, Hour, Minute);
}

inline void TReadLog::ParseMarkedLine(const MarkedLine& marked, std::int32_t& Hour,
                                      std::int32_t& Minute) {
    if (marked.repeats == 0) [[likely]] {
        ParseDateAndTime(marked.text, Hour, Minute);
        return;
    }
    ParseRepeatedLine(marked, Hour, Minute);
}

}  // namespace quorvel
