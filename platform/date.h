#pragma once

#include <string>
#include <string_view>

#include "platform/regional_settings.h"

namespace quorvel {

// A date value: a whole-day count whose day 0 is 30 December 1899 (a Saturday).
using DateValue = double;

// Whether year, month and day form a Gregorian date of the years 1 to 9999.
bool IsValidDate(int year, int month, int day);

inline constexpr std::string_view kInvalidDateMessage = "Invalid argument to date encode";

// Gregorian years 1 to 9999. Throws Failure(kInvalidDateMessage) otherwise.
DateValue EncodeDate(int year, int month, int day);

struct CivilDate {
    int year, month, day;
};

// The year, month and day of a date's whole day; values beyond years 1 and 9999 count as their
// first and last days.
CivilDate DecodeDate(DateValue date);

// 1 = Sunday to 7 = Saturday. A fraction is a time of the day that the whole part names, also
// before day 0; values beyond years 1 and 9999 count as their first and last days.
int DayOfWeek(DateValue date);

// Pattern letters: d, dd, ddd, dddd (short/long weekday), ddddd (short date format),
// dddddd (long date format), m, mm, mmm, mmmm, yy, yyyy; text in double quotes and any
// other character stand for themselves.
std::string FormatDateTime(std::string_view pattern, DateValue date,
                           const RegionalSettings& regional);

// Today's date; tests give their own clock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual DateValue Today() const = 0;
};

const Clock& SystemClock();

class FixedClock : public Clock {
public:
    explicit FixedClock(DateValue today) : today_(today) {}
    DateValue Today() const override { return today_; }

private:
    DateValue today_;
};

}  // namespace quorvel
