#pragma once

#include <ostream>
#include <string>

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

}  // namespace quorvel::testing
