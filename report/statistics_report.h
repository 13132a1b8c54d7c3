#pragma once

#include <string_view>

#include "analysis/read_log.h"
#include "analysis/window_services.h"
#include "platform/date.h"

namespace quorvel {

// Replaces the information window by the statistics of the last analysis that `readLog`
// holds, and disables Extended information. A failing division shows its message box and
// then empties the information window. The range line shows what the date lists show now.
void ShowStatisticsReport(WindowServices& window, const TReadLog& readLog, const Clock& clock);

// The same with the range line naming `fromText` and `toText`, for callers whose analysis
// did not take its range from the date lists.
void ShowStatisticsReport(WindowServices& window, const TReadLog& readLog, const Clock& clock,
                          std::string_view fromText, std::string_view toText);

}  // namespace quorvel
