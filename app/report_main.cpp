#include <unistd.h>

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/report_command.h"

int main(int argc, char** argv) {
    try {
        const std::vector<std::string> args(argv + 1, argv + argc);
        return quorvel::RunReportCommand(args, std::cout, std::cerr,
                                         quorvel::RegionalSettingsFromEnvironment(),
                                         quorvel::SystemClock(), isatty(STDERR_FILENO) != 0);
    } catch (const std::exception& error) {
        std::cerr << "quorvel-report: " << error.what() << '\n';
        return 1;
    }
}
