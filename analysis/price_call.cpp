/*
 * Prices one call and writes its lines to the window. PriceCall splits the call's minutes by the
 * tariff, adds them to the counters and returns the minute price alone. AddCallLine later adds the
 * start price through LinePriceOf and appends the finished call line. LogDate must already hold
 * the call's date, since PriceCall takes the weekday from it.
 */
#include <string>

#include "analysis/call_price.h"
#include "analysis/clamped.h"
#include "analysis/read_log.h"
#include "platform/date.h"
#include "platform/failure.h"

namespace quorvel {

namespace {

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
        // Replaces the text built so far: 65 normal and 10 cheap minutes read 1'15" cheap time on
        // a cheap day.
        text = HoursMinutesText(normalCount + cheapCount) + " cheap time";
    }
    if (rate173) {
        text += " *173* used";
    }
    text += ":";
    // Only a colon is left when no minutes were charged, the day is not cheap and the *173* rate
    // was not used.
    if (text == ":") {
        text = "This was a free call:";
    }
    return text;
}

}  // namespace

Tariff TReadLog::TariffNow() const {
    return {dlgQuorvel_.CurrentSettings(), RateMap.data(), normalMinutesPerDay_};
}

void TReadLog::AddChargedMinutes(const MinuteSplit& split, bool cheapDay) {
    if (cheapDay) {
        AddClamped(CheapMinutes, split.Billable());
    } else {
        AddClamped(CheapMinutes, split.cheap);
        AddClamped(ExpMinutes, split.normal);
    }
}

Real48 TReadLog::PriceCall(TCallTimes times, bool Is173) {
    const Tariff tariff = TariffNow();
    const MinuteSplit split = SplitMinutes(tariff, times);
    // Outside the try block, so the free minutes count even when pricing fails.
    AddClamped(FreeMinutes, split.free);
    try {
        const bool cheapDay = IsCheapDay(tariff, DayOfWeek(LogDate));
        const bool rate173 = IsRate173(tariff, split, Is173);
        AddChargedMinutes(split, cheapDay);
        if (dlgQuorvel_.IsExtInfoChecked()) {
            dlgQuorvel_.AppendLine(FormatDateTime("dddd, dddddd", LogDate, dlgQuorvel_.Regional()) +
                                   ":");
        }
        // Priced before the description is appended: a Failure here leaves the date line and the
        // counters as they are, but adds no description.
        const Real48 stored = Real48::FromExtended(MinutePriceOf(tariff, split, cheapDay, rate173));
        if (dlgQuorvel_.IsExtInfoChecked()) {
            dlgQuorvel_.AppendLine(Description(split.normal, split.cheap, cheapDay, rate173));
        }
        return stored;
    } catch (const Failure& failure) {
        dlgQuorvel_.ShowError(failure.what());
        return Real48();
    }
}

double TReadLog::DialPriceOf(TCallTimes times, bool Is173) const {
    const Tariff tariff = TariffNow();
    // The qualifier is needed because the member of the same name hides the free function.
    return quorvel::DialPriceOf(tariff, SplitMinutes(tariff, times), Is173);
}

Real48 TReadLog::LinePriceOf(TCallTimes times, Real48 Price, bool Is173) const {
    // Only the sum is converted to Real48, not the start price by itself.
    return Real48::FromExtended(Price.Value() + DialPriceOf(times, Is173));
}

void TReadLog::AddCallLine(TCallTimes times, std::string_view DateText, Real48 Price, bool Is173) {
    const Real48 callPrice = LinePriceOf(times, Price, Is173);
    // Built in one reused string: a large log has a call line for every few hundred lines.
    callLineText_.clear();
    AppendCallLine(callLineText_, times, DateText, callPrice, dlgQuorvel_.Regional());
    dlgQuorvel_.AppendLine(callLineText_);
    if (dlgQuorvel_.IsExtInfoChecked()) {
        dlgQuorvel_.AppendLine("");
    }
}

std::string TReadLog::HoursMinutes(std::int32_t minutes) { return HoursMinutesText(minutes); }

std::string HoursMinutesText(std::int64_t minutes) {
    // Minutes are not padded: 65 gives 1'5".
    return std::to_string(minutes / 60) + "'" + std::to_string(minutes % 60) + "\"";
}

}  // namespace quorvel
