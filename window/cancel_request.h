#pragma once

#include <atomic>
#include <csignal>

#include "platform/interruption.h"

namespace quorvel {

// Cancel of a long run, as the analysis sees it: a request stops the run where the command's
// Ctrl-C stops it, at the same safe points.
class CancelRequest : public InterruptionSource {
public:
    void Request() { requested_ = true; }
    void Withdraw() { requested_ = false; }
    int Pending() const override { return requested_ ? SIGINT : 0; }

private:
    std::atomic<bool> requested_{false};
};

}  // namespace quorvel
