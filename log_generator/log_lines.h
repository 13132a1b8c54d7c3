#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorvel::generator {

// What every generated log shares: the proleptic Gregorian calendar of its dates and the
// driver's line "MM-DD-YYYY HH:MM:SS.cc - event" ending in CR LF.

struct CivilDate {
    std::int64_t year;
    int month;
    int day;
};

// Days since 1970-01-01, both ways.
constexpr std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

constexpr CivilDate CivilFromDays(std::int64_t days) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    const int month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

inline constexpr std::int64_t kSecond = 100;  // in centiseconds, the log's finest unit
inline constexpr std::int64_t kMinute = 60 * kSecond;
inline constexpr std::int64_t kHour = 60 * kMinute;
inline constexpr std::int64_t kCentisecondsPerDay = 24 * kHour;

// MM-DD-YYYY of a day since 1970-01-01, of the years 1000 to 9999.
using DateText = std::array<char, 10>;
DateText DateTextOf(std::int64_t day);

// HH:MM:SS.cc of a time of the day in centiseconds.
using TimeText = std::array<char, 11>;
TimeText TimeTextOf(std::int64_t centisecond);

inline constexpr std::string_view kEventSeparator = " - ";
inline constexpr std::string_view kLineEnd = "\r\n";

inline std::string_view View(const DateText& text) { return {text.data(), text.size()}; }
inline std::string_view View(const TimeText& text) { return {text.data(), text.size()}; }

// Appends "DATE TIME - event" and the line end; broken lines give other texts for the fields.
void AppendLine(std::string& log, std::string_view dateText, std::string_view timeText,
                std::string_view event);

}  // namespace quorvel::generator
