/*
 * Prices calls on the marking threads and keeps them, with their line texts, in one slot per
 * chunk. Marked pairs connect and hang-up lines within a round and has Price work out the amounts
 * with the functions of call_price. The reader then looks a call up with At, compares it with its
 * own through Fits and fetches its text with LineText. A slot's contents last until Marked is
 * called for it again, so pointers and views into it must not be kept longer.
 */
#include "analysis/calls_ahead.h"

#include <optional>

#include "analysis/internal/line_layout.h"
#include "platform/failure.h"

namespace quorvel {

namespace {

// The date a plain valid date text converts to.
DateValue DateOf(const DateField& date) {
    // The characters are not checked here; Marked calls DateOf only after IsPlainValidDate has
    // accepted the text.
    const auto number = [&date](std::size_t first, std::size_t count) {
        int value = 0;
        for (std::size_t i = first; i < first + count; ++i) {
            value = value * 10 + (date[i] - '0');
        }
        return value;
    };
    return EncodeDate(number(kYearPosition, 4), number(kMonthPosition, 2), number(kDayPosition, 2));
}

}  // namespace

// Whether the call used *173* is not compared, as `priced` has a separate entry for each case.
bool CallAhead::Fits(const TCallTimes& scanTimes, const DateField& scanCallDate,
                     DateValue scanLogDate) const {
    return scanTimes.StartHour == times.StartHour && scanTimes.StartMinute == times.StartMinute &&
           scanTimes.EndHour == times.EndHour && scanTimes.EndMinute == times.EndMinute &&
           SameDateText(scanCallDate.data(), callDate.data()) && scanLogDate == logDate;
}

CallsAhead::CallsAhead(const Tariff& tariff, const RegionalSettings& regional)
    : tariff_(tariff), regional_(regional) {}

// Has to come before Marked and At, which index slots_ without a bounds check.
void CallsAhead::Prepare(std::size_t slots) { slots_.resize(slots); }

void CallsAhead::Marked(std::size_t slot, std::span<const MarkedLine> lines) {
    Slot& kept = slots_[slot];
    kept.calls.clear();
    kept.texts.clear();
    // Tells At that the slot was refilled; otherwise its place from the earlier round would carry
    // over and calls could be passed over.
    ++kept.round;
    // The start of the call that a hang-up line ends, while a connect line of the round set it.
    std::optional<CallAhead> call;
    bool callBefore = false;  // a call of the round came before
    bool seen173 = false;     // a *173* line since that call
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const MarkedLine& marked = lines[i];
        if (marked.token == kToken173) {
            seen173 = true;
            continue;
        }
        if (marked.token != kConnectToken && marked.token != kHangupToken) {
            continue;
        }
        const std::string_view text = marked.text;
        std::int32_t hour;
        std::int32_t minute;
        if (text.size() < kTimeFieldsEnd || !ReadTwoDigitTimes(text.data(), hour, minute)) {
            // The reader keeps the times of an earlier line; it prices such a call itself.
            call.reset();
            continue;
        }
        if (marked.token == kConnectToken) {
            // Replaces the start from an earlier connect line that had no hang-up.
            call.emplace();
            call->times.StartHour = hour;
            call->times.StartMinute = minute;
            call->callDate = DateFieldOf(text);
            continue;
        }
        const DateField date = DateFieldOf(text);
        // A hang-up line skipped here leaves seen173 set for the next call that is priced.
        if (!call || !IsPlainValidDate(date)) {
            continue;
        }
        // A copy, so that `call` keeps its start for another hang-up line that follows without a
        // new connect line.
        CallAhead priced = *call;
        priced.line = static_cast<std::uint32_t>(i);
        priced.times.EndHour = hour;
        priced.times.EndMinute = minute;
        priced.logDate = DateOf(date);
        const std::size_t textsBefore = kept.texts.size();
        // Index 0 is without *173*, 1 with it. The first call gets both; a later one gets {false,
        // true} after a *173* line and {true, false} otherwise.
        const std::array<bool, 2> wanted = {!callBefore || !seen173, !callBefore || seen173};
        callBefore = true;
        seen173 = false;
        if (Price(priced, wanted, kept.texts)) {
            kept.calls.push_back(priced);
        } else {
            // The first price may have written its text before the second failed; this cuts it off
            // again.
            kept.texts.resize(textsBefore);
        }
    }
}

bool CallsAhead::Price(CallAhead& call, std::array<bool, 2> wanted, std::string& texts) const {
    try {
        call.split = SplitMinutes(tariff_, call.times);
        call.cheapDay = IsCheapDay(tariff_, DayOfWeek(call.logDate));
        for (const bool is173 : {false, true}) {
            if (!wanted[is173 ? 1 : 0]) {
                continue;
            }
            CallAhead::Priced& priced = call.priced[is173 ? 1 : 0];
            priced.price = Real48::FromExtended(MinutePriceOf(
                tariff_, call.split, call.cheapDay, IsRate173(tariff_, call.split, is173)));
            priced.dialPrice = DialPriceOf(tariff_, call.split, is173);
            // Adds to the minute price as stored in Real48, not to the long double before it,
            // which could round to another amount.
            priced.linePrice = Real48::FromExtended(priced.price.Value() + priced.dialPrice);
            // An offset stays right when the string grows and moves its characters; a view would
            // not.
            priced.textOffset = static_cast<std::uint32_t>(texts.size());
            AppendCallLine(texts, call.times, View(call.callDate), priced.linePrice, regional_);
            priced.textSize = static_cast<std::uint32_t>(texts.size() - priced.textOffset);
            priced.ready = true;
        }
        return true;
    } catch (const Failure&) {
        return false;
    }
}

const CallAhead* CallsAhead::At(std::size_t slot, std::size_t index) {
    const Slot& kept = slots_[slot];
    if (slot != readSlot_ || kept.round != readRound_) {
        readSlot_ = slot;
        readRound_ = kept.round;
        readCall_ = 0;
    }
    const std::vector<CallAhead>& calls = kept.calls;
    while (readCall_ < calls.size() && calls[readCall_].line < index) {
        ++readCall_;
    }
    return readCall_ < calls.size() && calls[readCall_].line == index ? &calls[readCall_] : nullptr;
}

std::string_view CallsAhead::LineText(std::size_t slot, const CallAhead::Priced& priced) const {
    return std::string_view(slots_[slot].texts).substr(priced.textOffset, priced.textSize);
}

}  // namespace quorvel
