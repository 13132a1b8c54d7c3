#include <algorithm>
#include <string>

#include "analysis/clamped.h"
#include "analysis/read_log.h"
#include "analysis/two_digits.h"
#include "platform/date.h"
#include "platform/failure.h"
#include "platform/number_format.h"

namespace quorvel {

namespace {

constexpr int kSunday = 1;
constexpr int kSaturday = 7;

std::string Description(std::int64_t normalCount, std::int64_t cheapCount, bool cheapDay,
                        bool rate173) {
    std::string text;
    if (normalCount != 0) {
        text += HoursMinutesText(normalCount) + " exp. time";
    }
    if (normalCount != 0 && cheapCount != 0) {
        text += " and ";
    }
    if (cheapCount != 0) {
        text += HoursMinutesText(cheapCount) + " cheap time";
    }
    if (cheapDay) {
        text = HoursMinutesText(normalCount + cheapCount) + " cheap time";
    }
    if (rate173) {
        text += " *173* used";
    }
    text += ":";
    if (text == ":") {
        text = "This was a free call:";
    }
    return text;
}

}  // namespace

std::int64_t TReadLog::NormalMinutesOf(std::int64_t firstMinute, std::int64_t count) const {
    const std::int64_t wholeDays = count / kMinutesPerDay;
    const std::int64_t rest = count % kMinutesPerDay;
    const std::int64_t first = ((firstMinute % kMinutesPerDay) + kMinutesPerDay) % kMinutesPerDay;
    const std::int64_t beforeMidnight = std::min(rest, kMinutesPerDay - first);
    const auto map = RateMap.begin();
    return wholeDays * normalMinutesPerDay_ +
           std::count(map + first, map + first + beforeMidnight, 1) +
           std::count(map, map + (rest - beforeMidnight), 1);
}

Real48 TReadLog::PriceCall(TCallTimes times, bool Is173) {
    const Settings& settings = dlgQuorvel_.CurrentSettings();
    const std::int64_t span = SpanMinutes(times);
    const std::int64_t effect = settings.Effect;
    std::int64_t normalCount = 0;
    std::int64_t cheapCount = 0;
    std::int64_t billable = 0;
    AddClamped(FreeMinutes, span > effect ? effect : span);
    if (span > effect) {
        billable = span - effect;
        const std::int64_t firstCharged =
            std::int64_t{times.StartHour} * 60 + times.StartMinute + effect;
        normalCount = NormalMinutesOf(firstCharged, billable);
        cheapCount = billable - normalCount;
    }
    try {
        const int weekday = DayOfWeek(LogDate);
        const bool cheapDay = (weekday == kSunday && settings.CheapSunday) ||
                              (weekday == kSaturday && settings.CheapSaturday);
        const bool rate173 = Is173 && billable > settings.Effect173;
        if (cheapDay) {
            AddClamped(CheapMinutes, normalCount + cheapCount);
        } else {
            AddClamped(CheapMinutes, cheapCount);
            AddClamped(ExpMinutes, normalCount);
        }
        if (dlgQuorvel_.IsExtInfoChecked()) {
            dlgQuorvel_.AppendLine(FormatDateTime("dddd, dddddd", LogDate, dlgQuorvel_.Regional()) +
                                   ":");
        }
        const long double normal = static_cast<long double>(normalCount);
        const long double cheap = static_cast<long double>(cheapCount);
        const long double cheapRate = rate173 ? settings.UnitPrice173.Value() : settings.UnitPrice;
        const long double price = cheapDay ? cheapRate * (normal + cheap)
                                           : settings.ExpUnitPrice * normal + cheapRate * cheap;
        const Real48 stored = Real48::FromExtended(price);
        if (dlgQuorvel_.IsExtInfoChecked()) {
            dlgQuorvel_.AppendLine(Description(normalCount, cheapCount, cheapDay, rate173));
        }
        return stored;
    } catch (const Failure& failure) {
        dlgQuorvel_.ShowError(failure.what());
        return Real48();
    }
}

double TReadLog::DialPriceOf(TCallTimes times, bool Is173) const {
    const Settings& settings = dlgQuorvel_.CurrentSettings();
    return Is173 && SpanMinutes(times) > settings.Effect173 ? settings.DialPrice173
                                                            : settings.DialPrice;
}

Real48 TReadLog::LinePriceOf(TCallTimes times, Real48 Price, bool Is173) const {
    return Real48::FromExtended(Price.Value() + DialPriceOf(times, Is173));
}

void TReadLog::AddCallLine(TCallTimes times, std::string_view DateText, Real48 Price, bool Is173) {
    const Real48 callPrice = LinePriceOf(times, Price, Is173);
    // Built in one reused string: a large log has a call line for every few hundred lines.
    std::string& text = callLineText_;
    text.assign(DateText);
    text += " : ";
    AppendTwoDigits(text, times.StartHour);
    text += ':';
    AppendTwoDigits(text, times.StartMinute);
    text += '-';
    AppendTwoDigits(text, times.EndHour);
    text += ':';
    AppendTwoDigits(text, times.EndMinute);
    text += " = ";
    text += FormatCurrency(callPrice.Value(), dlgQuorvel_.Regional());
    dlgQuorvel_.AppendLine(text);
    if (dlgQuorvel_.IsExtInfoChecked()) {
        dlgQuorvel_.AppendLine("");
    }
}

std::string TReadLog::HoursMinutes(std::int32_t minutes) { return HoursMinutesText(minutes); }

std::string HoursMinutesText(std::int64_t minutes) {
    return std::to_string(minutes / 60) + "'" + std::to_string(minutes % 60) + "\"";
}

}  // namespace quorvel
