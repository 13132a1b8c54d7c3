/*
 * Prices one call from a Tariff and keeps no state of its own, so several threads can share a
 * Tariff. SplitMinutes comes first, as IsRate173, MinutePriceOf and DialPriceOf work from its
 * split. The caller passes the answers of IsCheapDay and IsRate173 on to MinutePriceOf as flags.
 * AppendCallLine then writes the amount as text.
 */
#include "analysis/call_price.h"

#include <algorithm>

#include "analysis/two_digits.h"
#include "platform/number_format.h"

namespace quorvel {

namespace {

constexpr int kSunday = 1;
constexpr int kSaturday = 7;

// Normal-rate entries among `count` consecutive minutes from `firstMinute` (any value, taken
// modulo a day); reads at most one day of the map.
std::int64_t NormalMinutesOf(const Tariff& tariff, std::int64_t firstMinute, std::int64_t count) {
    const std::int64_t wholeDays = count / kMinutesPerDay;
    const std::int64_t rest = count % kMinutesPerDay;
    // The second modulo brings a negative minute back into the day: -10 becomes 1430.
    const std::int64_t first = ((firstMinute % kMinutesPerDay) + kMinutesPerDay) % kMinutesPerDay;
    // The rest may run past midnight: 30 minutes from minute 1430 read 10 entries at the map's end
    // and 20 at its start.
    const std::int64_t beforeMidnight = std::min(rest, kMinutesPerDay - first);
    const std::uint8_t* const map = tariff.rateMap;
    return wholeDays * tariff.normalMinutesPerDay +
           std::count(map + first, map + first + beforeMidnight, 1) +
           std::count(map, map + (rest - beforeMidnight), 1);
}

}  // namespace

// Copies the prices but keeps only the pointer to the map, which must outlive the Tariff.
Tariff::Tariff(const Settings& settings, const std::uint8_t* map, std::int64_t normalPerDay)
    : rateMap(map),
      normalMinutesPerDay(normalPerDay),
      effect(settings.Effect),
      effect173(settings.Effect173),
      cheapSunday(settings.CheapSunday),
      cheapSaturday(settings.CheapSaturday),
      unitPrice(settings.UnitPrice),
      expUnitPrice(settings.ExpUnitPrice),
      unitPrice173(settings.UnitPrice173.Value()),
      dialPrice(settings.DialPrice),
      dialPrice173(settings.DialPrice173) {}

MinuteSplit SplitMinutes(const Tariff& tariff, TCallTimes times) {
    const std::int64_t start = std::int64_t{times.StartHour} * 60 + times.StartMinute;
    std::int64_t end = std::int64_t{times.EndHour} * 60 + times.EndMinute;
    // An end before the start is on the next day: 23:50 to 00:10 becomes 1430 to 1450, a span of
    // 21, as both end minutes count. Equal times give a span of 1.
    if (end < start) {
        end += kMinutesPerDay;
    }
    MinuteSplit split;
    split.span = end - start + 1;
    if (split.span <= tariff.effect) {
        split.free = split.span;
        return split;
    }
    split.free = tariff.effect;
    const std::int64_t billable = split.span - tariff.effect;
    split.normal = NormalMinutesOf(tariff, start + tariff.effect, billable);
    split.cheap = billable - split.normal;
    return split;
}

bool IsCheapDay(const Tariff& tariff, int weekday) {
    return (weekday == kSunday && tariff.cheapSunday) ||
           (weekday == kSaturday && tariff.cheapSaturday);
}

bool IsRate173(const Tariff& tariff, const MinuteSplit& split, bool Is173) {
    return Is173 && split.Billable() > tariff.effect173;
}

// *173* changes only the cheap rate; normal minutes cost expUnitPrice unless the day is cheap.
long double MinutePriceOf(const Tariff& tariff, const MinuteSplit& split, bool cheapDay,
                          bool rate173) {
    const auto normal = static_cast<long double>(split.normal);
    const auto cheap = static_cast<long double>(split.cheap);
    const long double cheapRate = rate173 ? tariff.unitPrice173 : tariff.unitPrice;
    return cheapDay ? cheapRate * (normal + cheap)
                    : tariff.expUnitPrice * normal + cheapRate * cheap;
}

// Tests the whole span, where IsRate173 tests the charged minutes: with effect 2 and effect173 5,
// a span of 6 gets dialPrice173 but not unitPrice173.
double DialPriceOf(const Tariff& tariff, const MinuteSplit& split, bool Is173) {
    return Is173 && split.span > tariff.effect173 ? tariff.dialPrice173 : tariff.dialPrice;
}

void AppendCallLine(std::string& text, TCallTimes times, std::string_view dateText,
                    Real48 linePrice, const RegionalSettings& regional) {
    text += dateText;
    text += " : ";
    AppendTwoDigits(text, times.StartHour);
    text += ':';
    AppendTwoDigits(text, times.StartMinute);
    text += '-';
    AppendTwoDigits(text, times.EndHour);
    text += ':';
    AppendTwoDigits(text, times.EndMinute);
    text += " = ";
    text += FormatCurrency(linePrice.Value(), regional);
}

}  // namespace quorvel
