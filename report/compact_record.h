#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "analysis/call_records.h"

namespace quorvel {

// The few distinct dial prices of a run, each by its exact bits, so that a record names one
// in a byte.
class PriceTable {
public:
    // Where `price` is or now stands; nothing once 256 distinct prices are taken.
    std::optional<std::uint8_t> IndexOf(double price);
    double operator[](std::uint8_t index) const { return prices_[index]; }
    void Clear() { prices_.clear(); }

private:
    std::vector<double> prices_;
};

// Set in `flags` of a record that did not fit the compact form and is kept whole elsewhere.
constexpr std::uint8_t kKeptWhole = 0x80;

// A counted line in 8 bytes: every field but its date, which `dateIndex` names.
struct CompactLine {
    std::uint32_t dateIndex;
    std::uint8_t hour;
    std::uint8_t minute;
    std::uint8_t dialPrice;  // in the run's PriceTable
    std::uint8_t flags;
};

// A priced call in 32 bytes; the Real48 prices are their six bytes.
struct CompactCall {
    std::uint32_t dateIndex;
    std::array<std::uint16_t, 3> minutes;  // normal, cheap, free
    std::array<std::uint8_t, 4> times;     // start hour and minute, end hour and minute
    std::uint8_t dialPrice;                // in the run's PriceTable, as the dial total addend
    std::uint8_t dialTotalAddend;
    std::uint8_t flags;
    std::array<std::uint8_t, 6> minutesPrice;
    std::array<std::uint8_t, 6> linePrice;
};

static_assert(sizeof(CompactLine) == 8 && sizeof(CompactCall) == 32);

// Nothing when a field does not fit the compact form, or the form would not give back the
// record bit for bit; the record is then kept whole.
std::optional<CompactLine> Compacted(const CountedLine& line, std::uint32_t dateIndex,
                                     PriceTable& prices);
std::optional<CompactCall> Compacted(const PricedCall& call, std::uint32_t dateIndex,
                                     PriceTable& prices);

// The records back, with `when` as their date.
CountedLine Expanded(const CompactLine& line, const RecordDate& when, const PriceTable& prices);
PricedCall Expanded(const CompactCall& call, const RecordDate& when, const PriceTable& prices);

}  // namespace quorvel
