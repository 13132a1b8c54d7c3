#pragma once

#include "window/summary_page.h"

namespace quorvel {

// Shows the run's records on the Summary page when the run ends, also when it failed.
class SummaryRefresh {
public:
    explicit SummaryRefresh(SummaryPage& page) : page_(page) {}
    ~SummaryRefresh() { page_.Refresh(); }
    SummaryRefresh(const SummaryRefresh&) = delete;
    SummaryRefresh& operator=(const SummaryRefresh&) = delete;

private:
    SummaryPage& page_;
};

}  // namespace quorvel
