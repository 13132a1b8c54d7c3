#pragma once

// Where ParseLine finds the fields of a log line, and which lines it parses without changing
// anything: the parser's fast path and the marking of the lines to skip both read this.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "analysis/date_field.h"
#include "platform/date.h"

namespace quorvel {

// Within the date text (date_field.h): MM-DD-YYYY.
inline constexpr std::size_t kMonthPosition = 0;
inline constexpr std::size_t kDayPosition = 3;
inline constexpr std::size_t kYearPosition = 6;
// Within the line: the date text at its start, then the hour and minute of two characters each.
inline constexpr std::size_t kHourPosition = 11;
inline constexpr std::size_t kMinutePosition = 14;
inline constexpr std::size_t kTimeFieldsEnd = 16;  // nothing after this position is read

// The hour and minute of a line of at least kTimeFieldsEnd characters, when both are two
// digits; otherwise false, and neither changes.
inline bool ReadTwoDigitTimes(const char* line, std::int32_t& hour, std::int32_t& minute) {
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
    hour = static_cast<std::int32_t>(h1 * 10 + h2);
    minute = static_cast<std::int32_t>(m1 * 10 + m2);
    return true;
}

// The unchanged-line rule. Once ParseLine has converted the date text `converted`, a line that
// holds both time fields, starts with that date text and has two-digit times parses without a
// failure, and sets nothing but the hour and minute, to those of the line.
inline bool ParsesOnConvertedDate(std::string_view line, const DateField& converted,
                                  std::int32_t& hour, std::int32_t& minute) {
    return line.size() >= kTimeFieldsEnd && SameDateText(line.data(), converted.data()) &&
           ReadTwoDigitTimes(line.data(), hour, minute);
}

// A date text written in plain digits that ParseLine converts without a failure: after a line
// of at least kTimeFieldsEnd characters with it, it is the converted date text.
inline bool IsPlainValidDate(const DateField& date) {
    for (const std::size_t i :
         {kMonthPosition, kMonthPosition + 1, kDayPosition, kDayPosition + 1, kYearPosition,
          kYearPosition + 1, kYearPosition + 2, kYearPosition + 3}) {
        if (date[i] < '0' || date[i] > '9') {
            return false;
        }
    }
    const auto twoDigits = [&date](std::size_t i) {
        return (date[i] - '0') * 10 + (date[i + 1] - '0');
    };
    return IsValidDate(twoDigits(kYearPosition) * 100 + twoDigits(kYearPosition + 2),
                       twoDigits(kMonthPosition), twoDigits(kDayPosition));
}

}  // namespace quorvel
