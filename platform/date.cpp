/*
 * Turns day counts into civil dates, weekdays and text, and civil dates back into day counts, with
 * the arithmetic left to the std::chrono calendar. Reading a date value goes through WholeDay,
 * which drops the fraction and clamps to the supported years, so decoding, weekdays and formatting
 * agree on the day. Encoding does not clamp: it throws for a date that IsValidDate refuses. The
 * system clock encodes the local date by that same path.
 */
#include "platform/date.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/failure.h"

namespace quorvel {

namespace {

namespace chrono = std::chrono;

// Date values are offsets from here: 31 December 1899 is 1 and 1 January 1900 is 2.
constexpr chrono::sys_days kDayZero = chrono::year{1899} / chrono::December / 30;

// The whole day of a date value; a fraction is a time of that day, also before day 0.
// Values beyond years 1 and 9999 count as those years' first and last days.
long WholeDay(DateValue date) {
    constexpr double kFirstDay = -693'593;  // 1 January 0001
    constexpr double kLastDay = 2'958'465;  // 31 December 9999
    // Truncation goes towards zero, so -1.25 is a time on day -1, 29 December 1899; rounding down
    // would name day -2.
    const double day = std::trunc(date);
    // Written as a negation so that a NaN, which fails every comparison, also ends at the first
    // day instead of reaching the conversion to long.
    if (!(day >= kFirstDay)) return long(kFirstDay);
    return long(std::min(day, kLastDay));
}

// Pads but never cuts: 7 with two digits gives "07", 12 with one digit gives "12".
void AppendNumber(std::string& out, int value, int minimumDigits) {
    std::string digits = std::to_string(value);
    if (int(digits.size()) < minimumDigits)
        out.append(std::size_t(minimumDigits) - digits.size(), '0');
    out += digits;
}

// At least 1 for a position inside the pattern, so the caller's loop moves on.
std::size_t RunLength(std::string_view pattern, std::size_t first) {
    std::size_t last = first;
    while (last < pattern.size() && pattern[last] == pattern[first]) ++last;
    return last - first;
}

// The short and long date formats are patterns themselves, expanded one level deep only so
// that formats naming each other end.
void AppendFormatted(std::string& out, std::string_view pattern, DateValue date,
                     const RegionalSettings& regional, bool nested) {
    const chrono::year_month_day civil{kDayZero + chrono::days{WholeDay(date)}};
    const int day = int(unsigned(civil.day()));
    const int year = int(civil.year());
    // DayOfWeek counts from 1 and the name tables from 0, so Sunday is index 0.
    const auto weekday = std::size_t(DayOfWeek(date) - 1);
    const auto month = std::size_t(unsigned(civil.month()) - 1);
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '"') {
            // Without a closing quote the rest of the pattern is literal: close becomes the
            // pattern's size and the loop ends.
            const std::size_t close = std::min(pattern.find('"', i + 1), pattern.size());
            out += pattern.substr(i + 1, close - i - 1);
            i = close + 1;
            continue;
        }
        const std::size_t count = c == 'd' || c == 'm' || c == 'y' ? RunLength(pattern, i) : 1;
        i += count;
        if (c == 'd') {
            if (count <= 2) {
                AppendNumber(out, day, int(count));
            } else if (count == 3) {
                out += regional.ShortDayNames[weekday];
            } else if (count == 4) {
                out += regional.LongDayNames[weekday];
            } else if (!nested) {
                // Five letters take the short format, six or more the long one. Inside such a
                // format a run of five or more adds nothing.
                const std::string& format =
                    count == 5 ? regional.ShortDateFormat : regional.LongDateFormat;
                AppendFormatted(out, format, date, regional, true);
            }
        } else if (c == 'm') {
            if (count <= 2) {
                AppendNumber(out, int(month) + 1, int(count));
            } else if (count == 3) {
                out += regional.ShortMonthNames[month];
            } else {
                out += regional.LongMonthNames[month];
            }
        } else if (c == 'y') {
            // One or two letters give two digits, 2005 as "05"; longer runs give at least four,
            // the year 33 as "0033".
            if (count <= 2) {
                AppendNumber(out, year % 100, 2);
            } else {
                AppendNumber(out, year, 4);
            }
        } else {
            out += c;
        }
    }
}

class SystemClockImpl : public Clock {
public:
    // The day is that of the local time zone. tm_year counts from 1900 and tm_mon from 0, hence
    // the two corrections.
    DateValue Today() const override {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    }
};

}  // namespace

bool IsValidDate(int year, int month, int day) {
    // The calendar types keep only the low bits of an out-of-range month or day.
    const bool inRange =
        year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= 31;
    // ok() checks the day against the month's length: 29 February passes in 2000 but not in 1900.
    return inRange && chrono::year_month_day{chrono::year{year}, chrono::month{unsigned(month)},
                                             chrono::day{unsigned(day)}}
                          .ok();
}

DateValue EncodeDate(int year, int month, int day) {
    if (!IsValidDate(year, month, day)) {
        throw Failure(std::string(kInvalidDateMessage));
    }
    const chrono::year_month_day date{chrono::year{year}, chrono::month{unsigned(month)},
                                      chrono::day{unsigned(day)}};
    return DateValue((chrono::sys_days{date} - kDayZero).count());
}

CivilDate DecodeDate(DateValue date) {
    const chrono::year_month_day civil{kDayZero + chrono::days{WholeDay(date)}};
    return {int(civil.year()), int(unsigned(civil.month())), int(unsigned(civil.day()))};
}

int DayOfWeek(DateValue date) {
    const chrono::weekday weekday{kDayZero + chrono::days{WholeDay(date)}};
    return int(weekday.c_encoding()) + 1;  // c_encoding counts from Sunday = 0
}

// For example, "dd.mm.yyyy" with the date value 2 gives "01.01.1900".
std::string FormatDateTime(std::string_view pattern, DateValue date,
                           const RegionalSettings& regional) {
    std::string out;
    AppendFormatted(out, pattern, date, regional, false);
    return out;
}

const Clock& SystemClock() {
    static const SystemClockImpl clock;
    return clock;
}

}  // namespace quorvel
