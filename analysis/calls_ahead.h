#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/call_price.h"
#include "analysis/date_field.h"
#include "analysis/marked_lines.h"
#include "analysis/read_log.h"
#include "platform/regional_settings.h"

namespace quorvel {

// A call that a marking thread priced from its chunk's lines alone: the latest connect line
// before a hang-up line in the same chunk gives its start, the hang-up line its end and its
// date. Whether the scan takes that hang-up line, and whether the call went through *173*, only
// the reader knows. A *173* line since the round's last call tells which price it will most
// likely ask for, and only that one is made; the first call of a round, which may have its
// *173* line in the round before, gets both.
struct CallAhead {
    std::uint32_t line = 0;  // the hang-up line's index in its round
    TCallTimes times;
    DateField callDate{};  // of the connect line
    DateValue logDate = 0.0;
    MinuteSplit split;
    bool cheapDay = false;
    struct Priced {
        Real48 price;  // the minute price
        double dialPrice = 0.0;
        Real48 linePrice;
        std::uint32_t textOffset = 0;  // of the call line, in the slot's texts
        std::uint32_t textSize = 0;
        bool ready = false;  // made; otherwise the reader prices the call itself
    };
    std::array<Priced, 2> priced;  // without and with *173*

    // Whether the reader's call is this one: pricing reads nothing else.
    bool Fits(const TCallTimes& scanTimes, const DateField& scanCallDate,
              DateValue scanLogDate) const;
};

// Prices the calls of each chunk on the marking threads, so that the reader only adds them up
// and writes their lines. A call whose pricing fails is left to the reader, which reports the
// failure at its line; so is every call while extended information is on.
class CallsAhead final : public MarkedLinesHook {
public:
    // The token indexes of the scan's connect, *173* and hang-up lines.
    static constexpr std::uint32_t kConnectToken = 1;
    static constexpr std::uint32_t kToken173 = 2;
    static constexpr std::uint32_t kHangupToken = 3;

    CallsAhead(const Tariff& tariff, const RegionalSettings& regional);

    void Prepare(std::size_t slots) override;
    void Marked(std::size_t slot, std::span<const MarkedLine> lines) override;

    // The call priced at line `index` of the round in `slot`, or null. On the reader only, which
    // asks for the lines of a round in their order.
    const CallAhead* At(std::size_t slot, std::size_t index);
    std::string_view LineText(std::size_t slot, const CallAhead::Priced& priced) const;

private:
    struct Slot {
        std::vector<CallAhead> calls;  // by line
        std::string texts;
        std::uint64_t round = 0;  // counts the rounds marked in the slot
    };

    // Makes the prices asked for; false when pricing fails, and the reader then prices the
    // call itself.
    bool Price(CallAhead& call, std::array<bool, 2> wanted, std::string& texts) const;

    Tariff tariff_;
    RegionalSettings regional_;
    std::vector<Slot> slots_;
    // The reader's place: the next call of the round it reads.
    std::size_t readSlot_ = 0;
    std::uint64_t readRound_ = 0;
    std::size_t readCall_ = 0;
};

}  // namespace quorvel
