#pragma once

#include "analysis/read_log.h"
#include "platform/date.h"
#include "ui/window_services.h"

namespace quorvel {

// Replaces the information window by the statistics of the last analysis that `readLog`
// holds, and disables Extended information. A failing division shows its message box and
// then empties the information window.
void ShowStatisticsReport(WindowServices& window, const TReadLog& readLog, const Clock& clock);

}  // namespace quorvel
