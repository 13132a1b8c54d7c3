#include "report/record_texts.h"

#include <algorithm>
#include <charconv>

#include "analysis/two_digits.h"
#include "platform/number_format.h"

namespace quorvel {

std::string IsoDate(const CivilDate& date) {
    std::string text = std::to_string(date.year);
    text.insert(0, text.size() < 4 ? 4 - text.size() : 0, '0');
    text += '-';
    AppendTwoDigits(text, date.month);
    text += '-';
    AppendTwoDigits(text, date.day);
    return text;
}

std::optional<std::string> IsoDateOf(const RecordDate& when) {
    if (!when.Date) {
        return std::nullopt;
    }
    return IsoDate(DecodeDate(*when.Date));
}

std::string TimeText(std::int32_t hour, std::int32_t minute) {
    std::string text;
    AppendTwoDigits(text, hour);
    text += ':';
    AppendTwoDigits(text, minute);
    return text;
}

std::string CentsText(long double amount) {
    // Built once: a report may want the cents of millions of calls.
    static const RegionalSettings neutral = RegionalSettings::Neutral();
    std::string text = FormatCurrency(amount, neutral);
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

std::string StoredValueText(long double value) {
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits, static_cast<double>(value));
    return std::string(digits, result.ptr);
}

}  // namespace quorvel
