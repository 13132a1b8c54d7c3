#include <optional>
#include <string>
#include <utility>

#include "analysis/read_log.h"

namespace quorvel {

void TReadLog::CopyBack() {
    if (!reduction_) {
        return;
    }
    reduction_->Commit(std::exchange(scannedLog_, std::nullopt));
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
