#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/report_command.h"

int main(int argc, char** argv) {
    // The report can be millions of lines; C stdio is not used beside the streams.
    std::ios::sync_with_stdio(false);
    try {
        const std::vector<std::string> args(argv + 1, argv + argc);
        return quorvel::RunReportCommand(args, std::cout, std::cerr,
                                         quorvel::RegionalSettingsFromEnvironment(),
                                         quorvel::SystemClock());
    } catch (const std::exception& error) {
        std::cerr << "quorvel-report: " << error.what() << '\n';
        return 1;
    }
}
