#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/call_summary.h"
#include "report/first_show.h"

namespace quorvel {

enum class OutputFormat { Text, Csv, Json };

// What the command line of quorvel-report asks for.
struct ReportOptions {
    std::optional<std::string> settingsFile;
    std::optional<std::string> logFile;
    std::optional<std::string> tempFile;
    // As the log writes dates, MM-DD-YYYY, whichever form the command line used.
    FirstShowRange range;
    bool extended = false;
    bool statistics = false;
    bool keepLog = false;
    bool help = false;
    bool version = false;
    OutputFormat format = OutputFormat::Text;
    std::optional<SummaryGrouping> summary;
    std::optional<int> monthStart;
    // With --summary month: the budget of each billing month, over the settings file's.
    std::optional<double> budget;
    // The most expensive calls, as many as this.
    std::optional<std::size_t> top;
    std::vector<std::string> compareFiles;
};

// Arguments that cannot be used; kept apart from Failure, which the window reports. A command
// line of the wrong form is told with the usage after it; a value that cannot be used is told
// in one line alone that names the option and the value.
class ArgumentError : public std::runtime_error {
public:
    enum class Kind { Form, Value };
    ArgumentError(Kind kind, const std::string& problem)
        : std::runtime_error(problem), kind_(kind) {}
    bool WantsUsage() const { return kind_ == Kind::Form; }

private:
    Kind kind_;
};

// `args` are the arguments after the program name; every option that takes a value also takes
// it as --option=VALUE. Throws ArgumentError. Checks that a --settings file can be read.
ReportOptions ParseArguments(const std::vector<std::string>& args);

}  // namespace quorvel
