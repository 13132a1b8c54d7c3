#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/read_log.h"
#include "platform/real48.h"
#include "platform/regional_settings.h"
#include "settings/settings.h"

namespace quorvel {

// What pricing a call reads from the Settings and the rate map, taken at one moment, so that
// other threads can price with it while the scan runs.
struct Tariff {
    const std::uint8_t* rateMap = nullptr;  // kMinutesPerDay entries, 1 for the normal rate
    std::int64_t normalMinutesPerDay = 0;   // entries of rateMap that are 1
    std::int64_t effect = 0;
    std::int64_t effect173 = 0;
    bool cheapSunday = false;
    bool cheapSaturday = false;
    double unitPrice = 0.0;
    double expUnitPrice = 0.0;
    long double unitPrice173 = 0.0L;
    double dialPrice = 0.0;
    double dialPrice173 = 0.0;

    Tariff(const Settings& settings, const std::uint8_t* rateMap, std::int64_t normalMinutesPerDay);
};

// A call's minutes: all of them, the free ones at its start, and the charged ones by rate.
struct MinuteSplit {
    std::int64_t span = 0;
    std::int64_t free = 0;
    std::int64_t normal = 0;
    std::int64_t cheap = 0;

    std::int64_t Billable() const { return normal + cheap; }
};

MinuteSplit SplitMinutes(const Tariff& tariff, TCallTimes times);
// `weekday` 1 = Sunday to 7 = Saturday: every charged minute is cheap.
bool IsCheapDay(const Tariff& tariff, int weekday);
bool IsRate173(const Tariff& tariff, const MinuteSplit& split, bool Is173);
// The minute price before it is stored.
long double MinutePriceOf(const Tariff& tariff, const MinuteSplit& split, bool cheapDay,
                          bool rate173);
// The call's start price: the *173* one once the whole call outlasts Effect173.
double DialPriceOf(const Tariff& tariff, const MinuteSplit& split, bool Is173);

// The call line: date text, start and end times, and the line's amount as currency.
void AppendCallLine(std::string& text, TCallTimes times, std::string_view dateText,
                    Real48 linePrice, const RegionalSettings& regional);

}  // namespace quorvel
