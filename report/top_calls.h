#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "analysis/call_records.h"
#include "platform/regional_settings.h"

namespace quorvel {

// The `count` most expensive priced calls of the records it takes, by the call line's amount;
// of calls that cost the same, the earlier. Holds no more than `count` calls.
class TopCalls : public CallRecordSink {
public:
    explicit TopCalls(std::size_t count) : count_(count) {}

    void AddCountedLine(const CountedLine&) override {}
    void AddPricedCall(const PricedCall& call) override;

    // The dearest first. Their date texts are valid while the object lives and takes no call.
    std::vector<PricedCall> Calls() const;

private:
    struct Kept {
        PricedCall call;  // its DateText is read from `dateText` when handed out
        std::string dateText;
        std::size_t order;  // of the calls taken
    };
    static bool Dearer(const Kept& one, const Kept& other);

    std::size_t count_;
    std::size_t taken_ = 0;
    // A heap whose front is the cheapest call kept, the first to give way.
    std::vector<Kept> kept_;
};

// A heading row and a row per call: the date as the log writes it, the start and end as the
// call line writes them, and the call line's amount in the window's money.
std::vector<std::vector<std::string>> TopCallsTableRows(const std::vector<PricedCall>& calls,
                                                        const RegionalSettings& regional);

}  // namespace quorvel
