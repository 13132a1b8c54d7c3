#include "tests/support/test_environment.h"

#include <cstdlib>

namespace quorvel::testing {

void PinTestEnvironment(const char* fixturesDirectory, const char* configHome) {
    setenv("LC_ALL", "C", 1);
    setenv("QUORVEL_FIXTURES", fixturesDirectory, 1);
    setenv("XDG_CONFIG_HOME", configHome, 1);
}

}  // namespace quorvel::testing
