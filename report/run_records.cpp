/*
 * Keeps a run's records in compact lists and gives them out again in their first order. Records
 * pass through the sink that Taker picks and end in Keep, which files calls and lines apart and
 * notes in order_ which kind came; Replay reads order_ to merge them. Replay, Empty and Clear call
 * Finish first, as the compacting thread may still be writing the lists.
 */
#include "report/run_records.h"

#include <system_error>

namespace quorvel {
namespace {

constexpr std::size_t kOrderBits = 64;

}  // namespace

void RunRecords::Clear() {
    Finish();
    lines_.clear();
    calls_.clear();
    wholeLines_.clear();
    wholeCalls_.clear();
    prices_.Clear();
    dates_.clear();
    texts_.clear();
    order_.clear();
    callBlocksAhead_.Drop();
    blocksAhead_.Drop();
    count_ = 0;
    compactingHere_ = false;
}

bool RunRecords::Empty() const {
    Finish();
    return count_ == 0;
}

// A failed start is remembered, so that later records don't each try to start a thread; Clear lets
// the next run try again.
CallRecordSink& RunRecords::Taker() const {
    if (!compactingHere_) {
        try {
            return background_.emplace(compacting_);
        } catch (const std::system_error&) {
            compactingHere_ = true;
        }
    }
    return compacting_;
}

// The reset sends the next record back to Taker, so records added after a Replay join the same
// lists.
void RunRecords::Finish() const {
    if (background_) {
        background_->Finish();
        background_.reset();
    }
}

std::uint32_t RunRecords::DateIndexOf(const RecordDate& when) const {
    // Records come day by day, so only the last date is worth looking for.
    if (!dates_.empty()) {
        const KeptDate& last = dates_.back();
        if (std::string_view(texts_).substr(last.textOffset, last.textSize) == when.DateText &&
            last.hasDate == when.Date.has_value() && SameBits(last.date, when.Date.value_or(0.0)) &&
            SameBits(last.countedOn, when.CountedOn)) {
            return static_cast<std::uint32_t>(dates_.size() - 1);
        }
    }
    // The offset is the length of texts_ before the append, so the entry has to be made first.
    dates_.push_back({texts_.size(), static_cast<std::uint32_t>(when.DateText.size()),
                      when.Date.has_value(), when.Date.value_or(0.0), when.CountedOn});
    texts_.append(when.DateText);
    return static_cast<std::uint32_t>(dates_.size() - 1);
}

// The text is a view into texts_ and holds only until that grows or is cleared.
RecordDate RunRecords::DateAt(std::uint32_t index) const {
    const KeptDate& kept = dates_[index];
    return {std::string_view(texts_).substr(kept.textOffset, kept.textSize),
            kept.hasDate ? std::optional(kept.date) : std::nullopt, kept.countedOn};
}

template <class Compact, class WholeIterator>
auto RunRecords::RecordOf(const Compact& compact, WholeIterator& whole) const {
    const RecordDate when = DateAt(compact.dateIndex);
    if ((compact.flags & kKeptWhole) == 0) {
        return Expanded(compact, when, prices_);
    }
    // Only marked entries move `whole` on, so entries must be visited in the order Keep stored
    // them.
    auto record = *whole++;
    record.When = when;
    return record;
}

void RunRecords::KeepOrder(bool isCall) const {
    // Record 64, counted from 0, opens the second word and takes its bit 0.
    if (count_ % kOrderBits == 0) {
        order_.push_back(0);
    }
    if (isCall) {
        order_.back() |= std::uint64_t{1} << (count_ % kOrderBits);
    }
    ++count_;
}

void RunRecords::Keep(const CountedLine& line, std::uint32_t dateIndex) const {
    if (const auto compact = Compacted(line, dateIndex, prices_)) {
        lines_.push_back(*compact);
    } else {
        lines_.push_back({dateIndex, 0, 0, 0, kKeptWhole});
        wholeLines_.push_back(line);
    }
    KeepOrder(false);
}

void RunRecords::Keep(const PricedCall& call, std::uint32_t dateIndex) const {
    if (const auto compact = Compacted(call, dateIndex, prices_)) {
        calls_.push_back(*compact);
    } else {
        calls_.push_back({dateIndex, {}, {}, 0, 0, kKeptWhole, {}, {}});
        wholeCalls_.push_back(call);
    }
    KeepOrder(true);
}

void RunRecords::Replay(CallRecordSink& sink) const {
    Finish();
    auto line = lines_.begin();
    auto call = calls_.begin();
    auto wholeLine = wholeLines_.begin();
    auto wholeCall = wholeCalls_.begin();
    for (std::size_t i = 0; i < count_; ++i) {
        if ((order_[i / kOrderBits] >> (i % kOrderBits) & 1) != 0) {
            sink.AddPricedCall(RecordOf(*call++, wholeCall));
        } else {
            sink.AddCountedLine(RecordOf(*line++, wholeLine));
        }
    }
}

}  // namespace quorvel
