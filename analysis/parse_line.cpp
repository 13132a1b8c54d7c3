#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>

#include "analysis/read_log.h"
#include "platform/failure.h"
#include "platform/integer_conversion.h"

namespace quorvel {

namespace {

constexpr std::size_t kHourPosition = 11;
constexpr std::size_t kMinutePosition = 14;
constexpr std::size_t kFieldsEnd = 16;  // nothing after this position is read

// Two characters of a log line that hold the hour or the minute.
using Field = std::array<char, 2>;

std::string_view View(const Field& field) { return {field.data(), field.size()}; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Two characters of `line` from `first`; blanks stand for characters past its end.
Field FieldAt(std::string_view line, std::size_t first) {
    Field field{' ', ' '};
    for (std::size_t i = 0; i < field.size() && first + i < line.size(); ++i) {
        field[i] = line[first + i];
    }
    return field;
}

}  // namespace

// The scan calls this for every line of the log: its usual path allocates nothing, converts a
// date only when the date text differs from the last valid one, and reads two-digit times
// without the general conversion.
void TReadLog::ParseLine(std::string_view Line, std::int32_t& Hour, std::int32_t& Minute,
                         std::string& DateText) {
    DateText.resize(kDateTextLength);
    if (Line.size() < kFieldsEnd) {
        const std::size_t dateLength = std::min(Line.size(), kDateTextLength);
        std::copy_n(Line.data(), dateLength, DateText.data());
        std::fill(DateText.begin() + static_cast<std::ptrdiff_t>(dateLength), DateText.end(), ' ');
        ReadLogDate(DateText);
        ReadTime(FieldAt(Line, kHourPosition), FieldAt(Line, kMinutePosition), Hour, Minute);
        return;
    }
    std::memcpy(DateText.data(), Line.data(), kDateTextLength);
    if (hasConvertedDate_ &&
        std::memcmp(DateText.data(), convertedDateText_.data(), kDateTextLength) == 0) {
        LogDate = convertedDate_;
    } else {
        ReadLogDate(DateText);
    }
    const char* const time = Line.data();
    if (IsDigit(time[kHourPosition]) && IsDigit(time[kHourPosition + 1]) &&
        IsDigit(time[kMinutePosition]) && IsDigit(time[kMinutePosition + 1])) [[likely]] {
        Hour = (time[kHourPosition] - '0') * 10 + (time[kHourPosition + 1] - '0');
        Minute = (time[kMinutePosition] - '0') * 10 + (time[kMinutePosition + 1] - '0');
        return;
    }
    ReadTime({time[kHourPosition], time[kHourPosition + 1]},
             {time[kMinutePosition], time[kMinutePosition + 1]}, Hour, Minute);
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

void WriteDateKey(std::string_view dateText, std::string& key) {
    const auto part = [dateText](std::size_t first, std::size_t count) {
        return first < dateText.size() ? dateText.substr(first, count) : std::string_view{};
    };
    key.assign(part(6, 4));
    key.append(part(0, 2));
    key.append(part(3, 2));
}

std::string DateKey(std::string_view dateText) {
    std::string key;
    WriteDateKey(dateText, key);
    return key;
}

}  // namespace quorvel
