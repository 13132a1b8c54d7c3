#pragma once

#include <QWidget>

namespace quorvel {

// A hook for timing the first show (scripts/bench): with QUORVEL_BENCH_FIRST_SHOW set to
// "plain" or "extended" (extended information checked before the window opens), the program
// quits as soon as the first show is on screen and the wait cursor has gone. Otherwise it does
// nothing. Call before `window` is shown.
void QuitAfterFirstShowWhenAsked(QWidget& window);

}  // namespace quorvel
