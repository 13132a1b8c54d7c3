/*
 * Turns a log line's text into a date in LogDate and into hour and minute numbers, and shows an
 * error line in the window for a field that does not convert. ParseLine copies out the date text
 * and leaves the numbers to ParseDateAndTime. ParseDateAndTimeInFull is the general conversion: it
 * reuses the last converted date where the text is the same, and otherwise goes through
 * ReadLogDate and ReadTime. Both ask RepeatFieldError first, so a text that failed last time is
 * neither converted nor worded again. The remembered texts are members of TReadLog and carry over
 * from line to line.
 */
#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "analysis/internal/line_layout.h"
#include "analysis/internal/parse_date_and_time.h"
#include "analysis/marked_lines.h"
#include "analysis/read_log.h"
#include "platform/date.h"
#include "platform/integer_conversion.h"

namespace quorvel {

namespace {

// Two characters of a log line that hold the hour or the minute.
using Field = std::array<char, 2>;

std::string_view View(const Field& field) { return {field.data(), field.size()}; }

// Two characters of `line` from `first`; blanks stand for characters past its end.
Field FieldAt(std::string_view line, std::size_t first) {
    // With only '7' left at `first`, the field is '7' and a blank; with `first` at or past the
    // end, both characters stay blank.
    Field field{' ', ' '};
    for (std::size_t i = 0; i < field.size() && first + i < line.size(); ++i) {
        field[i] = line[first + i];
    }
    return field;
}

}  // namespace

void TReadLog::ParseLine(std::string_view Line, std::int32_t& Hour, std::int32_t& Minute,
                         std::string& DateText) {
    // The text is given even when it is no valid date; LogDate then keeps its earlier value.
    DateText.assign(View(DateFieldOf(Line)));
    ParseDateAndTime(Line, Hour, Minute);
}

void TReadLog::ParseDateAndTimeInFull(std::string_view Line, std::int32_t& Hour,
                                      std::int32_t& Minute) {
    // Reading by position below needs all the time characters, so a shorter line goes through
    // padded copies. These are temporaries that end with each call, which is why AppendFieldError
    // stores the text as a string of its own.
    if (Line.size() < kTimeFieldsEnd) {
        ReadLogDate(View(DateFieldOf(Line)));
        ReadTime(FieldAt(Line, kHourPosition), FieldAt(Line, kMinutePosition), Hour, Minute);
        return;
    }
    // The flag is needed because convertedDateText_ holds no converted text before the first
    // success.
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

void TReadLog::ParseRepeatedLine(const MarkedLine& marked, std::int32_t& Hour,
                                 std::int32_t& Minute) {
    // Once a line is parsed, parsing the same text again changes no field: each one is set from
    // the text or left as it was. Only its error lines come again.
    ParseErrorLines errors;
    // While this is set, AppendErrorLine also gathers each line. The parse shows the lines once
    // for the marked line itself, and the call below accounts for its repeats. The pointer is
    // cleared before `errors` goes out of scope.
    parseErrorLines_ = &errors;
    ParseDateAndTime(marked.text, Hour, Minute);
    parseErrorLines_ = nullptr;
    if (errors.count > 0) {
        dlgQuorvel_.AppendRepeatedLines({errors.lines.data(), errors.count}, marked.repeats);
    }
}

void TReadLog::AppendErrorLine(const std::string& line) {
    dlgQuorvel_.AppendLine(line);
    if (parseErrorLines_ != nullptr) [[unlikely]] {
        // Keeps a view of the string in a FailedField, which stays valid until that field fails on
        // another text. ParseDateAndTimeInFull adds at most a date line and one for the hour or
        // the minute, so three places are enough.
        parseErrorLines_->lines[parseErrorLines_->count++] = line;
    }
}

// Only the last failure of each field is remembered: for hours "xx", "yy", "xx" the third is
// converted and worded anew. False leaves the conversion to the caller.
bool TReadLog::RepeatFieldError(const FailedField& failed, std::string_view text) {
    // Compared by hand: a call of memcmp for ten bytes costs more than the comparison.
    if (!failed.line || failed.text.size() != text.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (failed.text[i] != text[i]) {
            return false;
        }
    }
    AppendErrorLine(*failed.line);
    return true;
}

// `lineFor` is a plain function pointer, so a lambda passed here must capture nothing.
void TReadLog::AppendFieldError(FailedField& failed, std::string_view text,
                                std::string (*lineFor)(std::string_view)) {
    failed.text = text;
    failed.line = lineFor(text);
    AppendErrorLine(*failed.line);
}

void TReadLog::ReadTime(Field hourText, Field minuteText, std::int32_t& Hour,
                        std::int32_t& Minute) {
    if (RepeatFieldError(failedHour_, View(hourText))) {
        return;
    }
    const std::optional<std::int32_t> hour = TryStrToInt(View(hourText));
    if (!hour) {
        AppendFieldError(failedHour_, View(hourText), [](std::string_view text) {
            return "Error : Not a number at Hours position. [" + std::string(text) +
                   "] is not a number.";
        });
        return;
    }
    // Set before the minute is looked at: "12" with minutes "x5" changes Hour to 12 and leaves
    // Minute alone. A failed hour, in turn, leaves the minute unread and unreported.
    Hour = *hour;
    if (RepeatFieldError(failedMinute_, View(minuteText))) {
        return;
    }
    const std::optional<std::int32_t> minute = TryStrToInt(View(minuteText));
    if (!minute) {
        AppendFieldError(failedMinute_, View(minuteText), [](std::string_view text) {
            return "Error : Not a number at Minutes position. [" + std::string(text) +
                   "] is not a number.";
        });
        return;
    }
    Minute = *minute;
}

namespace {

// Why ParseLine cannot convert a date text: the day, month and year are converted in that
// order, and the first that is no whole number names itself.
std::string DateFailure(std::string_view dateText) {
    // For "0a-3b-2020" the message names "3b", the day, though the month comes first in the text.
    // When all three are numbers, as in "02-30-2020", the date itself is at fault.
    const std::string_view day = dateText.substr(kDayPosition, 2);
    const std::string_view month = dateText.substr(kMonthPosition, 2);
    const std::string_view year = dateText.substr(kYearPosition, 4);
    for (const std::string_view field : {day, month, year}) {
        if (!TryStrToInt(field)) {
            return NotAnIntegerMessage(field);
        }
    }
    return std::string(kInvalidDateMessage);
}

}  // namespace

void TReadLog::ReadLogDate(std::string_view dateText) {
    if (RepeatFieldError(failedDate_, dateText)) {
        return;
    }
    const std::optional<std::int32_t> day = TryStrToInt(dateText.substr(kDayPosition, 2));
    const std::optional<std::int32_t> month = TryStrToInt(dateText.substr(kMonthPosition, 2));
    const std::optional<std::int32_t> year = TryStrToInt(dateText.substr(kYearPosition, 4));
    if (!day || !month || !year || !IsValidDate(*year, *month, *day)) {
        AppendFieldError(failedDate_, dateText, [](std::string_view text) {
            return "Error while reading date [" + std::string(text) + "] : " + DateFailure(text);
        });
        return;
    }
    // Reached only by a valid date, so a broken text between two equal valid ones does not
    // displace the remembered date.
    LogDate = EncodeDate(*year, *month, *day);
    std::copy_n(dateText.data(), kDateTextLength, convertedDateText_.data());
    convertedDate_ = LogDate;
    hasConvertedDate_ = true;
}

std::string DateKey(std::string_view dateText) {
    // The bounds check keeps substr from throwing on a short text. "02-14-2020" gives "20200214",
    // whose text order is date order; "02-14" gives just "0214".
    const auto part = [dateText](std::size_t first, std::size_t count) {
        return first < dateText.size() ? dateText.substr(first, count) : std::string_view{};
    };
    std::string key(part(kYearPosition, 4));
    key.append(part(kMonthPosition, 2));
    key.append(part(kDayPosition, 2));
    return key;
}

}  // namespace quorvel
