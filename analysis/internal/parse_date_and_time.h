#pragma once

// The scan's fast path, for the files of analysis/ that read every line of the log.

#include <cstdint>
#include <string_view>

#include "analysis/date_field.h"
#include "analysis/marked_lines.h"
#include "analysis/read_log.h"

namespace quorvel {

// The usual line, a full one of the last converted date with two-digit times, is read here and
// allocates nothing.
inline void TReadLog::ParseDateAndTime(std::string_view Line, std::int32_t& Hour,
                                       std::int32_t& Minute) {
    if (Line.size() >= kTimeFieldsEnd && hasConvertedDate_ &&
        SameDateText(Line.data(), convertedDateText_.data()) &&
        ReadTwoDigitTimes(Line.data(), Hour, Minute)) [[likely]] {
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

inline bool TReadLog::ReadTwoDigitTimes(const char* line, std::int32_t& Hour,
                                        std::int32_t& Minute) {
    const auto digit = [line](std::size_t position) {
        return static_cast<unsigned>(line[position]) - '0';
    };
    const unsigned h1 = digit(kHourPosition);
    const unsigned h2 = digit(kHourPosition + 1);
    const unsigned m1 = digit(kMinutePosition);
    const unsigned m2 = digit(kMinutePosition + 1);
    if (h1 > 9 || h2 > 9 || m1 > 9 || m2 > 9) {
        return false;
    }
    Hour = static_cast<std::int32_t>(h1 * 10 + h2);
    Minute = static_cast<std::int32_t>(m1 * 10 + m2);
    return true;
}

}  // namespace quorvel
