#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/file_faults.h"
#include "settings/settings.h"

namespace quorvel {

inline constexpr std::string_view kSettingsFileName = "quorvel.ini";

// Where the settings are kept. `directory` also gives the default paths of the modem log and
// the temporary file; `file` is normally directory / "quorvel.ini".
struct SettingsLocation {
    std::filesystem::path directory;
    std::filesystem::path file;

    static SettingsLocation InDirectory(std::filesystem::path directory);
    // SettingsDirectory() of the platform.
    static SettingsLocation Default();
};

// Reads every key into `settings`, each field assigned as soon as its key is read. A price
// that does not convert stops the load with the conversion's Failure; the fields read before
// it keep their new values. Never creates the file or its directory. The file is read once; a
// FIFO or a file larger than any settings file stops the load with a Failure naming it.
void LoadSettings(Settings& settings, const SettingsLocation& location,
                  const FileFaults& faults = NoFileFaults());

// Whether `file` opens any of the settings' sections (FILES, LOG TOKENS, PERIODS, PRICES); a
// missing file holds none. Throws as LoadSettings does for a FIFO or an oversized file.
bool HoldsSettings(const std::filesystem::path& file, const FileFaults& faults = NoFileFaults());

// The Settings that a load without a settings file gives, the two paths in `directory`.
Settings DefaultSettings(const std::filesystem::path& directory);

// Writes all twenty keys in their fixed order, creating the directory (mode 0700) when needed. A
// refused write throws Failure("Unable to write to <file name>"); the keys before it stay written.
void SaveSettings(const Settings& settings, const SettingsLocation& location,
                  const FileFaults& faults = NoFileFaults());

// The settings number format: general format with 8 significant digits, decimal comma.
std::string FormatSettingsNumber(long double value);

}  // namespace quorvel
