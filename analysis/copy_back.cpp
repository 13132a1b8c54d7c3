#include <optional>
#include <string>
#include <utility>

#include "analysis/read_log.h"

namespace quorvel {

void TReadLog::CopyBack() {
    if (!reduction_) {
        return;
    }
    try {
        reduction_->Commit(std::exchange(scannedLog_, std::nullopt));
    } catch (...) {
        reduction_.reset();
        throw;
    }
    ShowMessagesOf(*reduction_);
    reduction_.reset();
}

void TReadLog::FinishInterruptedReduction() {
    LogReduction reduction(ReductionSettingsOf(false), *faults_);
    // What is still unfinished, the analysis itself refuses with its reason.
    reduction.SettleInterruptedRewrite();
    ShowMessagesOf(reduction);
}

}  // namespace quorvel
