#pragma once

#include <exception>

namespace quorvel {

// Where the signals that ask the program to stop (SIGINT, SIGTERM, SIGHUP) are noted, in use
// for the whole process as a clock would be: the real one holds what the handlers of
// CatchInterruptions() noted, and tests put in their own to stand for a signal they do not send.
class InterruptionSource {
public:
    virtual ~InterruptionSource() = default;
    // The signal that asked to stop, or 0.
    virtual int Pending() const = 0;
};

// What the signal handlers noted.
const InterruptionSource& SignalHandlers();

// From now on SIGINT, SIGTERM and SIGHUP are noted instead of ending the program, so that the
// work can stop where it leaves nothing behind. A signal that was ignored when the program
// started (nohup, a background job) stays ignored.
void CatchInterruptions();

// Puts `source` in place of the one in use while it lives.
class InterruptionSourceInUse {
public:
    explicit InterruptionSourceInUse(const InterruptionSource& source);
    InterruptionSourceInUse(const InterruptionSourceInUse&) = delete;
    InterruptionSourceInUse& operator=(const InterruptionSourceInUse&) = delete;
    ~InterruptionSourceInUse();

private:
    const InterruptionSource* previous_;
};

// The signal that asked to stop, or 0.
int PendingInterruption();

// Work ended at a safe point because a signal asked to stop. Not a Failure: no message box
// reports it, it passes to the program's end.
class Interrupted : public std::exception {
public:
    explicit Interrupted(int signal) : signal_(signal) {}
    int Signal() const { return signal_; }
    const char* what() const noexcept override { return "interrupted by a signal"; }

private:
    int signal_;
};

void ThrowIfInterrupted();

// Whether `failure` is an Interrupted.
bool IsInterruption(const std::exception_ptr& failure);

}  // namespace quorvel
