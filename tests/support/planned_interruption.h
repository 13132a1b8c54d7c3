#pragma once

#include <atomic>

#include "platform/interruption.h"

namespace quorvel::testing {

// Stands in for the signal handlers while it lives: a test raises a signal without sending it.
class PlannedInterruption : public InterruptionSource {
public:
    void Raise(int signal) { signal_ = signal; }
    int Pending() const override { return signal_; }

private:
    std::atomic<int> signal_{0};
    InterruptionSourceInUse inUse_{*this};
};

}  // namespace quorvel::testing
