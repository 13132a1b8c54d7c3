#pragma once

#include <memory>
#include <string>

#include "platform/file_faults.h"
#include "report/run_records.h"
#include "settings/settings.h"
#include "settings/settings_file.h"

namespace quorvel {

class TReadLog;

// What the window and its page controllers share; the window owns it.
struct WindowState {
    Settings settings;
    // Where the Settings and the Summary page's month start are kept.
    SettingsLocation location;
    const FileFaults* fileFaults = &NoFileFaults();
    // Null until the first show has created it, and for good when the Settings failed to load.
    std::unique_ptr<TReadLog> ReadLog;
    // The records and the date range of the last analysis run.
    RunRecords records;
    std::string lastFrom;
    std::string lastTo;
};

}  // namespace quorvel
