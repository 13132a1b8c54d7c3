#pragma once

#include <string>

namespace quorvel::generator {

// The demo's modem log: `days` days (at least one) from Monday 03-02-1998 of a user who looks at
// the mail now and then during working hours, calls in the evening, never on Wednesdays, runs
// a Friday night call across midnight, calls twice on weekend days, sometimes by *173*, and
// meets a busy line or no carrier now and then. A tenth of the modem inits write their setup in
// lines of more than 80 characters. The same days give the same bytes; 28 days give
// demo/modemlog.txt.
std::string DemoLog(int days);

}  // namespace quorvel::generator
