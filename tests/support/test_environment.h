#pragma once

namespace quorvel::testing {

// Pins what every test may rely on, whoever starts the binary (ctest or a developer):
// the C locale, a scratch settings directory of its own, and where its fixtures lie.
void PinTestEnvironment(const char* fixturesDirectory, const char* configHome);

}  // namespace quorvel::testing
