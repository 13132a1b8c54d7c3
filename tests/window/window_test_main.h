#pragma once

#include <QApplication>
#include <QTest>
#include <cstdlib>

#include "tests/support/test_environment.h"

// QTEST_MAIN with the environment pinned first, as the GoogleTest binaries do it: the test runs
// the same from ctest and by hand, without a display.
#define QUORVEL_WINDOW_TEST_MAIN(TestClass)                                                    \
    int main(int argc, char** argv) {                                                          \
        quorvel::testing::PinTestEnvironment(QUORVEL_TEST_FIXTURES, QUORVEL_TEST_CONFIG_HOME); \
        setenv("QT_QPA_PLATFORM", "offscreen", 1);                                             \
        QApplication application(argc, argv);                                                  \
        TestClass test;                                                                        \
        return QTest::qExec(&test, argc, argv);                                                \
    }
