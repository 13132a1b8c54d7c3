/*
 * Builds the per-minute rate map from the cheap period in the settings and measures call lengths.
 * Init must run before calls are priced, since the tariff reads both RateMap and the count of
 * normal minutes made from it. In the map, 1 is the normal rate and 0 the cheap one.
 */
#include "analysis/read_log.h"

#include <algorithm>
#include <limits>

#include "analysis/clamped.h"
#include "platform/integer_conversion.h"

namespace quorvel {

TReadLog::TReadLog(WindowServices& dlgQuorvel, const FileFaults& faults)
    : LogFile(faults), TempFile(faults), faults_(&faults), dlgQuorvel_(dlgQuorvel) {}

void TReadLog::Init() {
    CheapMinutes = 0;
    ExpMinutes = 0;
    RateMap.fill(1);
    // Counted before the settings are converted, so that map and count agree if StrToInt throws.
    CountNormalMinutesPerDay();

    const Settings& settings = dlgQuorvel_.CurrentSettings();
    const std::int64_t startHour = StrToInt(settings.StartCheapTimeH);
    const std::int64_t startMinute = StrToInt(settings.StartCheapTimeM);
    const std::int64_t endHour = StrToInt(settings.EndCheapTimeH);
    const std::int64_t endMinute = StrToInt(settings.EndCheapTimeM);
    const std::int64_t start = startHour * 60 + startMinute;
    const std::int64_t end = endHour * 60 + endMinute;

    // Bounds from the settings file may lie anywhere; only the part of a range inside the map
    // is written.
    const auto makeCheap = [this](std::int64_t first, std::int64_t last) {
        first = std::max<std::int64_t>(first, 0);
        last = std::min<std::int64_t>(last, kMinutesPerDay);
        if (first <= last) {
            std::fill(RateMap.begin() + first, RateMap.begin() + last + 1, 0);
        }
    };
    // A period over midnight is two ranges: 20:00 to 08:00 clears 0..480 and 1200..1440, both ends
    // included.
    if (start > end) {
        makeCheap(0, end);
        makeCheap(start, kMinutesPerDay);
    } else {
        makeCheap(start, end);
    }
    CountNormalMinutesPerDay();
}

void TReadLog::CountNormalMinutesPerDay() {
    // Entry 1440 is left out, or a day without cheap time would count 1441 minutes.
    normalMinutesPerDay_ = std::count(RateMap.begin(), RateMap.begin() + kMinutesPerDay, 1);
}

std::int64_t TReadLog::SpanMinutes(TCallTimes times) {
    const std::int64_t start = std::int64_t{times.StartHour} * 60 + times.StartMinute;
    std::int64_t end = std::int64_t{times.EndHour} * 60 + times.EndMinute;
    // From 23:50 to 00:10, 10 becomes 1450 and the span is 1450 - 1430 + 1 = 21. Equal times give
    // 1, not a full day.
    if (end < start) {
        end += kMinutesPerDay;
    }
    return end - start + 1;
}

std::int32_t TReadLog::CallSpan(std::int32_t startHour, std::int32_t startMinute,
                                std::int32_t endHour, std::int32_t endMinute) {
    return ClampToInt32(SpanMinutes({startHour, startMinute, endHour, endMinute}));
}

std::int32_t TReadLog::CallSpan(TCallTimes times) { return ClampToInt32(SpanMinutes(times)); }

int TReadLog::OpenText(TextFile& file, const std::filesystem::path& path, char mode) {
    return file.Open(path, mode);
}

}  // namespace quorvel
