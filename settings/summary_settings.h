#pragma once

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

}  // namespace quorvel
