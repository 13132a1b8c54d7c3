/*
 * Sets process-wide environment variables, either for the whole test binary or for the life of one
 * object.
 */
#include "tests/support/test_environment.h"

#include <cstdlib>
#include <string>
#include <utility>

namespace quorvel::testing {

void PinTestEnvironment(const char* fixturesDirectory, const char* configHome) {
    setenv("LC_ALL", "C", 1);
    setenv("QUORVEL_FIXTURES", fixturesDirectory, 1);
    setenv("XDG_CONFIG_HOME", configHome, 1);
    setenv("XDG_STATE_HOME", (std::string(configHome) + "/state").c_str(), 1);
}

ScopedEnvironmentVariable::ScopedEnvironmentVariable(std::string name, const std::string& value)
    : name_(std::move(name)) {
    // The old value is copied because setenv may invalidate the pointer. An unset variable leaves
    // old_ empty, which makes the destructor unset it again.
    if (const char* old = std::getenv(name_.c_str())) {
        old_ = old;
    }
    setenv(name_.c_str(), value.c_str(), 1);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable() {
    if (old_) {
        setenv(name_.c_str(), old_->c_str(), 1);
    } else {
        unsetenv(name_.c_str());
    }
}

}  // namespace quorvel::testing
