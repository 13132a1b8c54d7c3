/*
 * Writes dates, times and amounts as text that doesn't follow the window's regional settings. The
 * dates all end in AppendIsoDate, which adds to the caller's string; amounts come either rounded
 * to cents or with as many digits as their double needs.
 */
#include "report/record_texts.h"

#include <algorithm>
#include <charconv>

#include "analysis/two_digits.h"
#include "platform/number_format.h"

namespace quorvel {

std::string IsoDate(const CivilDate& date) {
    std::string text;
    AppendIsoDate(text, date);
    return text;
}

// Longer years stay as they are: year 98 gives 0098, year -5 gives 00-5.
void AppendIsoDate(std::string& text, const CivilDate& date) {
    char year[16];
    const char* const yearEnd = std::to_chars(year, year + sizeof year, date.year).ptr;
    const auto yearSize = static_cast<std::size_t>(yearEnd - year);
    // The zeros go in front of the text, a minus sign included.
    text.append(yearSize < 4 ? 4 - yearSize : 0, '0');
    text.append(year, yearSize);
    text += '-';
    AppendTwoDigits(text, date.month);
    text += '-';
    AppendTwoDigits(text, date.day);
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
    // Every comma becomes a point, so this relies on a text without thousands separators.
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

std::string StoredValueText(long double value) {
    char digits[32];
    // The shortest form of a double always fits in 32 characters, so the error code needs no look.
    const auto result = std::to_chars(digits, digits + sizeof digits, static_cast<double>(value));
    return std::string(digits, result.ptr);
}

}  // namespace quorvel
