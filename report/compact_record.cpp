#include "report/compact_record.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "platform/extended_bits.h"

namespace quorvel {
namespace {

constexpr std::uint8_t kConnect = 1;
constexpr std::uint8_t kUsed173 = 1;

bool SameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

template <class Narrow, class Wide>
std::optional<Narrow> Narrowed(Wide value) {
    if (value < 0 || value > std::numeric_limits<Narrow>::max()) {
        return std::nullopt;
    }
    return static_cast<Narrow>(value);
}

// A Real48 holds a 40-bit significand and a binary exponent from -128 to 126, so it is a
// double whose low 13 significand bits are clear: sign, an 8-bit exponent (0 for zero) and the
// 39 significand bits after the leading one make its six bytes.
constexpr int kDroppedBits = 13;
constexpr std::uint64_t kExponentBias = 1023 - 129;
// The same from the extended value's own fields, which hold the integer bit and 24 more low
// bits than a Real48 keeps: converting to double and back costs more than the rest of a record.
constexpr int kExtendedDroppedBits = 24;
constexpr int kPackedExponentBias = kExtendedBias - 129;
constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << 39) - 1;

// Nothing unless the six bytes give the price back bit for bit; a negative zero comes back
// positive.
std::optional<std::array<std::uint8_t, 6>> Packed(Real48 price) {
    const long double value = price.Value();
    const ExtendedFields fields = FieldsOf(value);
    std::uint64_t packed = 0;
    if (fields.Biased() != 0 || fields.significand != 0) {
        const int exponent = fields.Biased() - kPackedExponentBias;
        if (exponent < 1 || exponent > 255 || (fields.significand >> 63) == 0 ||
            (fields.significand & ((std::uint64_t{1} << kExtendedDroppedBits) - 1)) != 0) {
            return std::nullopt;
        }
        packed = static_cast<std::uint64_t>(exponent) << 39 |
                 (fields.significand >> kExtendedDroppedBits & kFractionMask);
    } else if (fields.Negative()) {
        return std::nullopt;
    }
    packed |= std::uint64_t{fields.Negative()} << 47;
    std::array<std::uint8_t, 6> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(packed >> (8 * i));
    }
    return bytes;
}

Real48 Unpacked(const std::array<std::uint8_t, 6>& bytes) {
    std::uint64_t packed = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        packed |= std::uint64_t{bytes[i]} << (8 * i);
    }
    const std::uint64_t exponent = (packed >> 39) & 0xff;
    std::uint64_t bits = (packed >> 47) << 63;
    if (exponent != 0) {
        bits |= (exponent + kExponentBias) << 52 | (packed & ((std::uint64_t{1} << 39) - 1))
                                                       << kDroppedBits;
    }
    return Real48::FromExtended(std::bit_cast<double>(bits));
}

}  // namespace

std::optional<std::uint8_t> PriceTable::IndexOf(double price) {
    const auto found = std::find_if(prices_.begin(), prices_.end(),
                                    [price](double kept) { return SameBits(kept, price); });
    if (found != prices_.end()) {
        return static_cast<std::uint8_t>(found - prices_.begin());
    }
    if (prices_.size() > std::numeric_limits<std::uint8_t>::max()) {
        return std::nullopt;
    }
    prices_.push_back(price);
    return static_cast<std::uint8_t>(prices_.size() - 1);
}

std::optional<CompactLine> Compacted(const CountedLine& line, std::uint32_t dateIndex,
                                     PriceTable& prices) {
    const auto hour = Narrowed<std::uint8_t>(line.Hour);
    const auto minute = Narrowed<std::uint8_t>(line.Minute);
    const auto dialPrice = prices.IndexOf(line.DialPrice);
    if (!hour || !minute || !dialPrice) {
        return std::nullopt;
    }
    const CompactLine compact{
        dateIndex, *hour, *minute, *dialPrice,
        line.LineKind == CountedLine::Kind::Connect ? kConnect : std::uint8_t{0}};
    // Narrowed, or looked up by its bits, every field comes back as it was.
    return compact;
}

std::optional<CompactCall> Compacted(const PricedCall& call, std::uint32_t dateIndex,
                                     PriceTable& prices) {
    const auto normal = Narrowed<std::uint16_t>(call.NormalMinutes);
    const auto cheap = Narrowed<std::uint16_t>(call.CheapMinutes);
    const auto freeMinutes = Narrowed<std::uint16_t>(call.FreeMinutes);
    const auto startHour = Narrowed<std::uint8_t>(call.StartHour);
    const auto startMinute = Narrowed<std::uint8_t>(call.StartMinute);
    const auto endHour = Narrowed<std::uint8_t>(call.EndHour);
    const auto endMinute = Narrowed<std::uint8_t>(call.EndMinute);
    const auto dialPrice = prices.IndexOf(call.DialPrice);
    const auto dialTotalAddend = prices.IndexOf(call.DialTotalAddend);
    const auto minutesPrice = Packed(call.MinutesPrice);
    const auto linePrice = Packed(call.LinePrice);
    if (!normal || !cheap || !freeMinutes || !startHour || !startMinute || !endHour || !endMinute ||
        !dialPrice || !dialTotalAddend || !minutesPrice || !linePrice) {
        return std::nullopt;
    }
    const CompactCall compact{dateIndex,
                              {*normal, *cheap, *freeMinutes},
                              {*startHour, *startMinute, *endHour, *endMinute},
                              *dialPrice,
                              *dialTotalAddend,
                              call.Used173 ? kUsed173 : std::uint8_t{0},
                              *minutesPrice,
                              *linePrice};
    // Narrowed, packed or looked up by its bits, every field comes back as it was.
    return compact;
}

CountedLine Expanded(const CompactLine& line, const RecordDate& when, const PriceTable& prices) {
    CountedLine record;
    record.LineKind =
        (line.flags & kConnect) != 0 ? CountedLine::Kind::Connect : CountedLine::Kind::Dial;
    record.When = when;
    record.Hour = line.hour;
    record.Minute = line.minute;
    record.DialPrice = prices[line.dialPrice];
    return record;
}

PricedCall Expanded(const CompactCall& call, const RecordDate& when, const PriceTable& prices) {
    PricedCall record;
    record.When = when;
    record.StartHour = call.times[0];
    record.StartMinute = call.times[1];
    record.EndHour = call.times[2];
    record.EndMinute = call.times[3];
    record.NormalMinutes = call.minutes[0];
    record.CheapMinutes = call.minutes[1];
    record.FreeMinutes = call.minutes[2];
    record.Used173 = (call.flags & kUsed173) != 0;
    record.DialPrice = prices[call.dialPrice];
    record.MinutesPrice = Unpacked(call.minutesPrice);
    record.LinePrice = Unpacked(call.linePrice);
    record.DialTotalAddend = prices[call.dialTotalAddend];
    return record;
}

}  // namespace quorvel
