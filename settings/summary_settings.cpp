/*
 * Keeps the start day of the billing month and the monthly budget as two keys in a section of
 * their own. Loading turns unusable text into a default or none, while saving reports a refused
 * write as a Failure.
 */
#include "settings/summary_settings.h"

#include <string>

#include "platform/decimal_conversion.h"
#include "platform/failure.h"
#include "platform/integer_conversion.h"
#include "platform/profile_file.h"
#include "platform/settings_directory.h"

namespace quorvel {
namespace {

constexpr std::string_view kSection = "SUMMARY";
constexpr std::string_view kMonthStartKey = "MONTHSTART";
constexpr std::string_view kBudgetKey = "BUDGET";

void WriteSummaryKey(std::string_view key, const std::string& value,
                     const SettingsLocation& location, const FileFaults& faults) {
    // True without a call when the file has no parent path. If the directory cannot be created,
    // the write below is not tried.
    const bool folder =
        !location.file.has_parent_path() || CreateSettingsDirectory(location.file.parent_path());
    if (!folder || !WriteProfileString(location.file, kSection, key, value, faults)) {
        throw Failure("Unable to write to " + location.file.filename().string());
    }
}

}  // namespace

int LoadMonthStart(const SettingsLocation& location, const FileFaults& faults) {
    const std::optional<std::int32_t> day =
        TryStrToInt(ReadProfileString(location.file, kSection, kMonthStartKey, "", faults));
    // A day out of range is not moved to the nearest limit: 31 gives 1, not 28. Every month has
    // the days 1 to 28.
    if (!day || *day < kFirstMonthStart || *day > kLastMonthStart) {
        return kFirstMonthStart;
    }
    return *day;
}

void SaveMonthStart(int day, const SettingsLocation& location, const FileFaults& faults) {
    WriteSummaryKey(kMonthStartKey, std::to_string(day), location, faults);
}

std::optional<double> ParseBudget(std::string_view text) {
    // Only spaces count as blank; a tab goes on to the conversion.
    if (text.find_first_not_of(' ') == std::string_view::npos) {
        return std::nullopt;
    }
    const double amount = StrToFloat(text);
    // A share of a budget of 0 has no meaning.
    if (!(amount > 0)) {
        // The negated comparison refuses 0, negative amounts and also NaN, for which `amount <= 0`
        // would be false.
        throw Failure("'" + std::string(text) + "' is not a budget above 0");
    }
    return amount;
}

std::optional<double> LoadBudget(const SettingsLocation& location, const FileFaults& faults) {
    // Read outside the try, so that only a Failure from parsing becomes "none".
    const std::string text = ReadProfileString(location.file, kSection, kBudgetKey, "", faults);
    try {
        return ParseBudget(text);
    } catch (const Failure&) {
        return std::nullopt;
    }
}

void SaveBudget(std::optional<double> budget, const SettingsLocation& location,
                const FileFaults& faults) {
    // No budget is stored as an empty text, which ParseBudget reads back as none.
    WriteSummaryKey(kBudgetKey, budget ? FormatSettingsNumber(*budget) : "", location, faults);
}

}  // namespace quorvel
