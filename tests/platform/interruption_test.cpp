/*
 * Checks signal handling in forked children, so that the handlers set and the signals raised leave
 * the test process alone. A child reports through its exit code: 0 is the expected outcome, and in
 * the caught-signal test 1, 2 and 3 tell which step went wrong.
 */
#include "platform/interruption.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

namespace quorvel {
namespace {

// Runs `check` in a child process, whose signal handlers the test may change; its exit code.
int InChild(const std::function<int()>& check) {
    const pid_t child = ::fork();
    // The child must not return into the test runner, and _exit also skips the exit handlers and
    // stream buffers copied from the parent.
    if (child == 0) {
        ::_exit(check());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal gives 100 plus its number, so SIGTERM (15) gives 115 and cannot
    // pass for a code of the check.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

class CaughtSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(CaughtSignalTest, IsNotedAndEndsTheWorkAsInterrupted) {
    const int signal = GetParam();
    EXPECT_EQ(InChild([signal] {
                  CatchInterruptions();
                  ::raise(signal);
                  ::raise(signal == SIGINT ? SIGTERM : SIGINT);  // the first one counts
                  if (PendingInterruption() != signal) {
                      return 1;
                  }
                  try {
                      ThrowIfInterrupted();
                  } catch (const Interrupted& interrupted) {
                      // The check stays inside the handler because std::current_exception is null
                      // outside it.
                      return interrupted.Signal() == signal &&
                                     IsInterruption(std::current_exception())
                                 ? 0
                                 : 2;
                  }
                  return 3;
              }),
              0);
}

INSTANTIATE_TEST_SUITE_P(Signals, CaughtSignalTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP));

TEST(InterruptionTest, ASignalIgnoredAtTheStartStaysIgnored) {
    EXPECT_EQ(InChild([] {
                  // Must come before CatchInterruptions, which is to find the signal already
                  // ignored. Were it caught after all, the child would return the number of SIGHUP
                  // instead of 0.
                  std::signal(SIGHUP, SIG_IGN);
                  CatchInterruptions();
                  ::raise(SIGHUP);
                  return PendingInterruption();
              }),
              0);
}

}  // namespace
}  // namespace quorvel
