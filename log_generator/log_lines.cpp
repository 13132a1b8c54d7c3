/*
 * Turns day numbers and times of day into the fixed-width fields of a log line and joins them with
 * the event.
 */
#include "log_generator/log_lines.h"

namespace quorvel::generator {

namespace {

// Holds for 0 to 99 only; a larger value would give a first character that is no digit.
void PutTwoDigits(char* out, std::int64_t value) {
    out[0] = static_cast<char>('0' + value / 10);
    out[1] = static_cast<char>('0' + value % 10);
}

}  // namespace

DateText DateTextOf(std::int64_t day) {
    const CivilDate date = CivilFromDays(day);
    DateText text;
    PutTwoDigits(text.data(), date.month);
    text[2] = '-';
    PutTwoDigits(text.data() + 3, date.day);
    text[5] = '-';
    // The year goes out as two pairs: 1998 gives 19 and 98.
    PutTwoDigits(text.data() + 6, date.year / 100);
    PutTwoDigits(text.data() + 8, date.year % 100);
    return text;
}

TimeText TimeTextOf(std::int64_t centisecond) {
    // For 4,530,512 centiseconds this is 45,305 seconds, written as 12:35:05, and the remainder of
    // 12 gives 12:35:05.12.
    const std::int64_t seconds = centisecond / kSecond;
    TimeText text;
    PutTwoDigits(text.data(), seconds / 3600);
    text[2] = ':';
    PutTwoDigits(text.data() + 3, seconds / 60 % 60);
    text[5] = ':';
    PutTwoDigits(text.data() + 6, seconds % 60);
    text[8] = '.';
    PutTwoDigits(text.data() + 9, centisecond % kSecond);
    return text;
}

void AppendLine(std::string& log, std::string_view dateText, std::string_view timeText,
                std::string_view event) {
    log += dateText;
    log += ' ';
    log += timeText;
    log += kEventSeparator;
    log += event;
    log += kLineEnd;
}

}  // namespace quorvel::generator
