#include "platform/date.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "platform/failure.h"

namespace quorvel {

namespace {

// Day 0 of the date values counted from 1 March of year 0 of the proleptic Gregorian calendar.
constexpr long kDayZero = 693'899;

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days since 1 March of year 0; years begin in March so that the leap day comes last.
long DaysFromCivil(int year, int month, int day) {
    const int y = month <= 2 ? year - 1 : year;
    const int era = y / 400;
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return long(era) * 146'097 + dayOfEra;
}

struct CivilDate {
    int year, month, day;
};

CivilDate CivilFromDays(long days) {
    const long era = (days >= 0 ? days : days - 146'096) / 146'097;
    const long dayOfEra = days - era * 146'097;
    const long yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int day = int(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const int month = int(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    const int year = int(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

// The whole day of a date value; a fraction is a time of that day, also before day 0.
// Values beyond years 1 and 9999 count as those years' first and last days.
long WholeDay(DateValue date) {
    constexpr double kFirstDay = -693'593;  // 1 January 0001
    constexpr double kLastDay = 2'958'465;  // 31 December 9999
    const double day = std::trunc(date);
    if (!(day >= kFirstDay)) return long(kFirstDay);
    return long(std::min(day, kLastDay));
}

void AppendNumber(std::string& out, int value, int minimumDigits) {
    std::string digits = std::to_string(value);
    if (int(digits.size()) < minimumDigits)
        out.append(std::size_t(minimumDigits) - digits.size(), '0');
    out += digits;
}

std::size_t RunLength(std::string_view pattern, std::size_t first) {
    std::size_t last = first;
    while (last < pattern.size() && pattern[last] == pattern[first]) ++last;
    return last - first;
}

// The short and long date formats are patterns themselves, expanded one level deep only so
// that formats naming each other end.
void AppendFormatted(std::string& out, std::string_view pattern, DateValue date,
                     const RegionalSettings& regional, bool nested) {
    const CivilDate civil = CivilFromDays(kDayZero + WholeDay(date));
    const auto weekday = std::size_t(DayOfWeek(date) - 1);
    const auto month = std::size_t(civil.month - 1);
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '"') {
            const std::size_t close = std::min(pattern.find('"', i + 1), pattern.size());
            out += pattern.substr(i + 1, close - i - 1);
            i = close + 1;
            continue;
        }
        const std::size_t count = c == 'd' || c == 'm' || c == 'y' ? RunLength(pattern, i) : 1;
        i += count;
        if (c == 'd') {
            if (count <= 2) {
                AppendNumber(out, civil.day, int(count));
            } else if (count == 3) {
                out += regional.ShortDayNames[weekday];
            } else if (count == 4) {
                out += regional.LongDayNames[weekday];
            } else if (!nested) {
                const std::string& format =
                    count == 5 ? regional.ShortDateFormat : regional.LongDateFormat;
                AppendFormatted(out, format, date, regional, true);
            }
        } else if (c == 'm') {
            if (count <= 2) {
                AppendNumber(out, civil.month, int(count));
            } else if (count == 3) {
                out += regional.ShortMonthNames[month];
            } else {
                out += regional.LongMonthNames[month];
            }
        } else if (c == 'y') {
            if (count <= 2) {
                AppendNumber(out, civil.year % 100, 2);
            } else {
                AppendNumber(out, civil.year, 4);
            }
        } else {
            out += c;
        }
    }
}

class SystemClockImpl : public Clock {
public:
    DateValue Today() const override {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    }
};

}  // namespace

bool IsValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

DateValue EncodeDate(int year, int month, int day) {
    if (!IsValidDate(year, month, day)) {
        throw Failure(std::string(kInvalidDateMessage));
    }
    return DateValue(DaysFromCivil(year, month, day) - kDayZero);
}

int DayOfWeek(DateValue date) {
    // Day 0 is a Saturday, day 7 of the week.
    const long weekday = (WholeDay(date) + 6) % 7;
    return int(weekday < 0 ? weekday + 7 : weekday) + 1;
}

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
