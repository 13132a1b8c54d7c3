#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/report_window.h"
#include "platform/date.h"
#include "platform/file_faults.h"
#include "platform/regional_settings.h"

namespace quorvel {

// The headless report command: does what the window's first show does, optionally followed by
// the statistics report, and prints the information window and then the three total fields on
// `out` and every message box on `err`. Lines and boxes go out as they come, so that a huge log
// needs no more memory than a small one; only with the statistics report are the lines held
// back until it has cleared them. `args` are the arguments after the program name.
// Gives the exit status: 0 when no message box was shown, 1 when one was or `out` failed,
// 2 for arguments that cannot be used, 3 for a summary by month with a budget whose last
// billing month costs, or is projected to cost, more than the budget (1 wins over 3), 128 and the
// signal's number when a pending interruption (platform/interruption.h) asked to stop: while the
// log is read the run stops there and prints nothing more, afterwards it finishes and prints all.
// Never writes the settings file. `progress` says where a long run shows how far it has read the
// log; the analysis meets the file system through `faults`.
int RunReportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                     const RegionalSettings& regional, const Clock& clock,
                     ReportProgress progress = ReportProgress::Hidden,
                     const FileFaults& faults = NoFileFaults());

}  // namespace quorvel
