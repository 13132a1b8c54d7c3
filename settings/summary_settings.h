#pragma once

#include <optional>
#include <string_view>

#include "settings/settings_file.h"

namespace quorvel {

// The Summary page keeps its own settings in the section "SUMMARY" of the settings file, so
// that the twenty keys of the other sections stay as they are.

inline constexpr int kFirstMonthStart = 1;
inline constexpr int kLastMonthStart = 28;

// The day of the month on which a billing month begins: 1 when the key is missing or does
// not hold a whole number from 1 to 28.
int LoadMonthStart(const SettingsLocation& location, const FileFaults& faults = NoFileFaults());

// Writes the one key, creating the directory (mode 0700) when needed. A refused write throws
// Failure("Unable to write to <file name>").
void SaveMonthStart(int day, const SettingsLocation& location,
                    const FileFaults& faults = NoFileFaults());

// The budget of a billing month as a text gives it, in the settings number format (decimal
// comma): none for an empty or blank text. Throws Failure for a text that is no number, or an
// amount not above 0.
std::optional<double> ParseBudget(std::string_view text);

// The budget the key BUDGET holds: none when it is missing, empty or no budget ParseBudget
// reads.
std::optional<double> LoadBudget(const SettingsLocation& location,
                                 const FileFaults& faults = NoFileFaults());

// Writes BUDGET in the settings number format, or empty for none; fails as SaveMonthStart.
void SaveBudget(std::optional<double> budget, const SettingsLocation& location,
                const FileFaults& faults = NoFileFaults());

}  // namespace quorvel
