/*
 * Runs the report command on the process's own streams, environment and clock, and turns an
 * escaped exception into a message and exit status 1.
 */
#include <unistd.h>

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cli/report_command.h"
#include "platform/interruption.h"

namespace {

// Progress needs the error output on a terminal: "2>file" hides it, ">file" alone leaves it a
// terminal without report lines, and with neither redirected both share one.
quorvel::ReportProgress ProgressPlace() {
    if (isatty(STDERR_FILENO) == 0) {
        return quorvel::ReportProgress::Hidden;
    }
    return isatty(STDOUT_FILENO) != 0 ? quorvel::ReportProgress::SharedTerminal
                                      : quorvel::ReportProgress::OwnTerminal;
}

}  // namespace

int main(int argc, char** argv) {
    // The report can be millions of lines; C stdio is not used beside the streams.
    std::ios::sync_with_stdio(false);
    quorvel::CatchInterruptions();
    try {
        const std::vector<std::string> args(argv + 1, argv + argc);
        return quorvel::RunReportCommand(args, std::cout, std::cerr,
                                         quorvel::RegionalSettingsFromEnvironment(),
                                         quorvel::SystemClock(), ProgressPlace());
    } catch (const std::exception& error) {
        std::cerr << "quorvel-report: " << error.what() << '\n';
        return 1;
    }
}
