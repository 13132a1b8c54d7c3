#pragma once

#include "window/main_window.h"

namespace quorvel {

// A hook for timing the first show (scripts/bench): with QUORVEL_BENCH_FIRST_SHOW set to
// "plain" or "extended" (extended information checked before the window opens), the program
// quits as soon as the information window has painted the first show's lines and the wait
// cursor has gone, and writes on stderr when the analysis ended and how long the lines took to
// appear after it. Otherwise it
// does nothing. Call before `window` is shown.
void QuitAfterFirstShowWhenAsked(TdlgQuorvel& window);

}  // namespace quorvel
