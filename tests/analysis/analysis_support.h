#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "analysis/read_log.h"
#include "analysis/token_search.h"
#include "settings/settings_file.h"
#include "tests/support/headless_window.h"
#include "tests/support/planned_faults.h"
#include "tests/support/scratch_directory.h"

namespace quorvel::testing {

// The Settings a first start without a settings file gives, with both files in `directory`,
// but keeping the log: most tests look at one scan.
inline void UseDefaultSettings(Settings& settings, const std::filesystem::path& directory) {
    settings = DefaultSettings(directory);
    settings.ReduceSize = false;
}

// One modem-log line as the driver writes it, with its CR LF.
inline std::string LogLine(std::string_view date, std::string_view hourMinute,
                           std::string_view event) {
    return std::string(date) + " " + std::string(hourMinute) + ":50.55 - " + std::string(event) +
           "\r\n";
}

inline constexpr std::string_view kDial = "Dialing";
inline constexpr std::string_view kConnect = "Connection established at 28800bps";
inline constexpr std::string_view kDial173 = "Send: ATDT*###*(##)######";
inline constexpr std::string_view kHangup = "Hanging up the modem.";
inline constexpr std::string_view kOther = "Modem type: Standard Modem";

// 03-16-1998 is a Monday, 03-15-1998 a Sunday, 03-14-1998 a Saturday.
inline constexpr std::string_view kMonday = "03-16-1998";
inline constexpr std::string_view kTuesday = "03-17-1998";
inline constexpr std::string_view kSunday = "03-15-1998";

// The index of the first of `tokens` that a plain search finds in `line`, empty ones left out,
// or TokenSearch::kNotFound.
inline std::size_t FirstTokenIn(const std::array<std::string_view, TokenSearch::kMaxTokens>& tokens,
                                std::string_view line) {
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        if (!tokens[k].empty() && line.find(tokens[k]) != std::string_view::npos) {
            return k;
        }
    }
    return TokenSearch::kNotFound;
}

// An analyser over the default Settings in a scratch directory, its map built.
struct AnalysisBench {
    AnalysisBench() {
        UseDefaultSettings(window.MutableSettings(), directory.Path());
        readLog.Init();
    }

    Settings& settings() { return window.MutableSettings(); }
    std::filesystem::path logPath() const { return window.CurrentSettings().ModemLogPath; }
    std::filesystem::path tempPath() const { return window.CurrentSettings().TempFilePath; }
    void WriteLog(std::string_view bytes) const { WriteFileBytes(logPath(), bytes); }
    std::string LogBytes() const { return ReadFileBytes(logPath()); }

    ScratchDirectory directory;
    HeadlessWindow window;
    PlannedFaults faults;
    TReadLog readLog{window, faults};
};

}  // namespace quorvel::testing
