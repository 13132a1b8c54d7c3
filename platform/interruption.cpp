/*
 * Notes a stop signal in a handler and lets ordinary code ask for it at points of its own
 * choosing. CatchInterruptions() installs the handlers; PendingInterruption() and
 * ThrowIfInterrupted() read whichever source is in use, which an InterruptionSourceInUse can swap
 * for a time.
 */
#include "platform/interruption.h"

#include <atomic>
#include <csignal>

namespace quorvel {

namespace {

// The handler may interrupt any code, so it only stores into this type, which the language permits
// there. Nothing here resets it: once a signal is noted, each later check reports it.
volatile std::sig_atomic_t notedSignal = 0;

extern "C" void NoteSignal(int signal) {
    // The first signal is the one the exit status tells.
    if (notedSignal == 0) {
        notedSignal = signal;
    }
}

class HandlerNotes : public InterruptionSource {
public:
    int Pending() const override { return notedSignal; }
};

std::atomic<const InterruptionSource*>& SourceInUse() {
    static std::atomic<const InterruptionSource*> source{&SignalHandlers()};
    return source;
}

}  // namespace

const InterruptionSource& SignalHandlers() {
    static const HandlerNotes notes;
    return notes;
}

void CatchInterruptions() {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction current {};
        // With no new action given, this call only reads the present one.
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction noting {};
        noting.sa_handler = NoteSignal;
        sigemptyset(&noting.sa_mask);
        // The file code does not expect interrupted system calls.
        noting.sa_flags = SA_RESTART;
        ::sigaction(signal, &noting, nullptr);
    }
}

// The source must outlive this object, and nested objects must end in reverse order, since each
// restores the source it found.
InterruptionSourceInUse::InterruptionSourceInUse(const InterruptionSource& source)
    : previous_(SourceInUse().exchange(&source)) {}

InterruptionSourceInUse::~InterruptionSourceInUse() { SourceInUse().store(previous_); }

int PendingInterruption() { return SourceInUse().load()->Pending(); }

void ThrowIfInterrupted() {
    if (const int signal = PendingInterruption(); signal != 0) [[unlikely]] {
        throw Interrupted(signal);
    }
}

bool IsInterruption(const std::exception_ptr& failure) {
    // An exception_ptr reveals its type only by being rethrown; `failure` must not be null.
    try {
        std::rethrow_exception(failure);
    } catch (const Interrupted&) {
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace quorvel
