// Compiled into each test binary with its own QUORVEL_TEST_FIXTURES and
// QUORVEL_TEST_CONFIG_HOME.
#include <gtest/gtest.h>

#include "tests/support/test_environment.h"

int main(int argc, char** argv) {
    quorvel::testing::PinTestEnvironment(QUORVEL_TEST_FIXTURES, QUORVEL_TEST_CONFIG_HOME);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
