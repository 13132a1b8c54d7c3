#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "analysis/read_log.h"
#include "analysis/window_services.h"

namespace quorvel {

// The first show's fixed sequence after the decimal comma is set: clear the information
// window, remove the scratch directories of ended runs, load the Settings (`loadSettings`,
// which the window also uses to fill its setup pages), remove what replacements of the modem
// log and of the settings file left when their run ended before the commit, create the
// analyser and Init it, finish a reduction that a crash interrupted, fill the date lists,
// analyse the selected range.
// A failure ends the sequence at its step and goes to ReportFailure; an Interrupted (a signal
// asked to stop) passes to the caller. Gives the analyser when it was created (also when a
// later step failed), otherwise null. `completed` tells whether every step ran, so that the
// caller knows whether to leave the setup buttons enabled.
struct FirstShowResult {
    std::unique_ptr<TReadLog> readLog;
    bool completed = false;
    // The range the analysis ran over; empty when it did not run.
    std::string from;
    std::string to;
};

// Texts that stand in for the selections of the date lists in the first analysis; a range
// end without a text takes the list's selection.
struct FirstShowRange {
    std::optional<std::string> from;
    std::optional<std::string> to;
};

// `settingsFile` is the file that `loadSettings` reads; none when empty.
FirstShowResult RunFirstShow(WindowServices& window, const std::function<void()>& loadSettings,
                             const std::filesystem::path& settingsFile = {});

// The analyser meets the file system through `faults`.
FirstShowResult RunFirstShow(WindowServices& window, const std::function<void()>& loadSettings,
                             const std::filesystem::path& settingsFile, const FirstShowRange& range,
                             const FileFaults& faults = NoFileFaults());

}  // namespace quorvel
