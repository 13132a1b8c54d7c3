#pragma once

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/report_command.h"

namespace quorvel::testing {

// What one run of the report command printed and gave.
struct Outcome {
    std::string out;
    std::string err;
    int status = -1;

    friend bool operator==(const Outcome&, const Outcome&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Outcome& o) {
        return os << "status " << o.status << "\n--- stdout\n" << o.out << "--- stderr\n" << o.err;
    }
};

// The report command run in-process, as the program would run it with these arguments.
inline Outcome RunInProcess(const std::vector<std::string>& args, const RegionalSettings& regional,
                            const Clock& clock) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunReportCommand(args, out, err, regional, clock);
    return {out.str(), err.str(), status};
}

}  // namespace quorvel::testing
