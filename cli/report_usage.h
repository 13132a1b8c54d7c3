#pragma once

#include <string_view>

namespace quorvel {

// The synopsis of quorvel-report, which also follows a command line of the wrong form.
std::string_view ReportUsage();

// What --help prints after the usage: every option, the exit status and examples.
std::string_view ReportOptionHelp();

}  // namespace quorvel
