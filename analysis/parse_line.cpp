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

// Nearly every field is two digits; the rest take the general conversion. False when the
// field is no whole number.
bool ReadField(const Field& field, std::int32_t& value) {
    if (IsDigit(field[0]) && IsDigit(field[1])) [[likely]] {
        value = (field[0] - '0') * 10 + (field[1] - '0');
        return true;
    }
    const std::optional<std::int32_t> converted = TryStrToInt(View(field));
    if (converted) {
        value = *converted;
    }
    return converted.has_value();
}

}  // namespace

// The scan calls this for every line of the log, so its usual path allocates nothing and
// converts a date only when the line's date text differs from the last valid one.
void TReadLog::ParseLine(std::string_view Line, std::int32_t& Hour, std::int32_t& Minute,
                         std::string& DateText) {
    DateText.resize(kDateTextLength);
    Field hourText;
    Field minuteText;
    if (Line.size() >= kFieldsEnd) [[likely]] {
        std::memcpy(DateText.data(), Line.data(), kDateTextLength);
        hourText = {Line[kHourPosition], Line[kHourPosition + 1]};
        minuteText = {Line[kMinutePosition], Line[kMinutePosition + 1]};
    } else {
        const std::size_t dateLength = std::min(Line.size(), kDateTextLength);
        std::copy_n(Line.data(), dateLength, DateText.data());
        std::fill(DateText.begin() + static_cast<std::ptrdiff_t>(dateLength), DateText.end(), ' ');
        hourText = FieldAt(Line, kHourPosition);
        minuteText = FieldAt(Line, kMinutePosition);
    }

    if (hasConvertedDate_ &&
        std::memcmp(DateText.data(), convertedDateText_.data(), kDateTextLength) == 0) [[likely]] {
        LogDate = convertedDate_;
    } else {
        ReadLogDate(DateText);
    }

    std::int32_t number = 0;
    if (!ReadField(hourText, number)) {
        dlgQuorvel_.AppendLine("Error : Not a number at Hours position. [" +
                               std::string(View(hourText)) + "] is not a number.");
        return;
    }
    Hour = number;
    if (!ReadField(minuteText, number)) {
        dlgQuorvel_.AppendLine("Error : Not a number at Minutes position. [" +
                               std::string(View(minuteText)) + "] is not a number.");
        return;
    }
    Minute = number;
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
