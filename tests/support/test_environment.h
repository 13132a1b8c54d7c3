#pragma once

#include <optional>
#include <string>

namespace quorvel::testing {

// Pins what every test may rely on, whoever starts the binary (ctest or a developer):
// the C locale, a scratch settings directory of its own, and where its fixtures lie.
void PinTestEnvironment(const char* fixturesDirectory, const char* configHome);

// Sets an environment variable for the life of the object, then puts back what was there.
class ScopedEnvironmentVariable {
public:
    ScopedEnvironmentVariable(std::string name, const std::string& value);
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;
    ~ScopedEnvironmentVariable();

private:
    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace quorvel::testing
