#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "analysis/internal/parse_date_and_time.h"
#include "analysis/read_log.h"
#include "platform/failure.h"
#include "platform/integer_conversion.h"

namespace quorvel {

namespace {

// Two characters of a log line that hold the hour or the minute.
using Field = std::array<char, 2>;

std::string_view View(const Field& field) { return {field.data(), field.size()}; }

// Two characters of `line` from `first`; blanks stand for characters past its end.
Field FieldAt(std::string_view line, std::size_t first) {
    Field field{' ', ' '};
    for (std::size_t i = 0; i < field.size() && first + i < line.size(); ++i) {
        field[i] = line[first + i];
    }
    return field;
}

}  // namespace

void TReadLog::ParseLine(std::string_view Line, std::int32_t& Hour, std::int32_t& Minute,
                         std::string& DateText) {
    DateText.assign(View(DateFieldOf(Line)));
    ParseDateAndTime(Line, Hour, Minute);
}

void TReadLog::ParseDateAndTimeInFull(std::string_view Line, std::int32_t& Hour,
                                      std::int32_t& Minute) {
    if (Line.size() < kTimeFieldsEnd) {
        ReadLogDate(View(DateFieldOf(Line)));
        ReadTime(FieldAt(Line, kHourPosition), FieldAt(Line, kMinutePosition), Hour, Minute);
        return;
    }
    if (hasConvertedDate_ && SameDateText(Line.data(), convertedDateText_.data())) {
        LogDate = convertedDate_;
    } else {
        ReadLogDate(Line.substr(0, kDateTextLength));
    }
    const char* const time = Line.data();
    if (!ReadTwoDigitTimes(time, Hour, Minute)) {
        ReadTime({time[kHourPosition], time[kHourPosition + 1]},
                 {time[kMinutePosition], time[kMinutePosition + 1]}, Hour, Minute);
    }
}

void TReadLog::ReadTime(Field hourText, Field minuteText, std::int32_t& Hour,
                        std::int32_t& Minute) {
    const std::optional<std::int32_t> hour = TryStrToInt(View(hourText));
    if (!hour) {
        dlgQuorvel_.AppendLine("Error : Not a number at Hours position. [" +
                               std::string(View(hourText)) + "] is not a number.");
        return;
    }
    Hour = *hour;
    const std::optional<std::int32_t> minute = TryStrToInt(View(minuteText));
    if (!minute) {
        dlgQuorvel_.AppendLine("Error : Not a number at Minutes position. [" +
                               std::string(View(minuteText)) + "] is not a number.");
        return;
    }
    Minute = *minute;
}

void TReadLog::ReadLogDate(std::string_view dateText) {
    try {
        const std::int32_t day = StrToInt(dateText.substr(3, 2));
        const std::int32_t month = StrToInt(dateText.substr(0, 2));
        const std::int32_t year = StrToInt(dateText.substr(6, 4));
        LogDate = EncodeDate(year, month, day);
    } catch (const Failure& failure) {
        dlgQuorvel_.AppendLine("Error while reading date [" + std::string(dateText) +
                               "] : " + failure.what());
        return;
    }
    std::copy_n(dateText.data(), kDateTextLength, convertedDateText_.data());
    convertedDate_ = LogDate;
    hasConvertedDate_ = true;
}

std::string DateKey(std::string_view dateText) {
    const auto part = [dateText](std::size_t first, std::size_t count) {
        return first < dateText.size() ? dateText.substr(first, count) : std::string_view{};
    };
    std::string key(part(6, 4));
    key.append(part(0, 2));
    key.append(part(3, 2));
    return key;
}

}  // namespace quorvel
