/*
 * Picks the dearest calls from a stream with a heap of bounded size, then sorts what is left when
 * asked.
 */
#include "report/top_calls.h"

#include <algorithm>

#include "platform/number_format.h"
#include "report/record_texts.h"

namespace quorvel {

// The order numbers are unique, so no two calls rank equal. Used as the heap's comparison, it puts
// the least dear call in front.
bool TopCalls::Dearer(const Kept& one, const Kept& other) {
    const long double price = one.call.LinePrice.Value();
    const long double otherPrice = other.call.LinePrice.Value();
    return price > otherPrice || (price == otherPrice && one.order < other.order);
}

void TopCalls::AddPricedCall(const PricedCall& call) {
    // The date is copied because the call only views it; rejected calls use up a number too.
    Kept candidate{call, std::string(call.When.DateText), taken_++};
    if (kept_.size() < count_) {
        kept_.push_back(std::move(candidate));
        std::push_heap(kept_.begin(), kept_.end(), Dearer);
    } else if (!kept_.empty() && Dearer(candidate, kept_.front())) {
        std::pop_heap(kept_.begin(), kept_.end(), Dearer);
        kept_.back() = std::move(candidate);
        std::push_heap(kept_.begin(), kept_.end(), Dearer);
    }
}

std::vector<PricedCall> TopCalls::Calls() const {
    std::vector<const Kept*> sorted;
    for (const Kept& kept : kept_) {
        sorted.push_back(&kept);
    }
    std::sort(sorted.begin(), sorted.end(),
              [](const Kept* one, const Kept* other) { return Dearer(*one, *other); });
    std::vector<PricedCall> calls;
    for (const Kept* kept : sorted) {
        calls.push_back(kept->call);
        // Set only now, as moving entries within the heap can move their characters.
        calls.back().When.DateText = kept->dateText;
    }
    return calls;
}

std::vector<std::vector<std::string>> TopCallsTableRows(const std::vector<PricedCall>& calls,
                                                        const RegionalSettings& regional) {
    std::vector<std::vector<std::string>> rows = {{"Date", "Start", "End", "Price"}};
    for (const PricedCall& call : calls) {
        rows.push_back({std::string(call.When.DateText), TimeText(call.StartHour, call.StartMinute),
                        TimeText(call.EndHour, call.EndMinute),
                        FormatCurrency(call.LinePrice.Value(), regional)});
    }
    return rows;
}

}  // namespace quorvel
