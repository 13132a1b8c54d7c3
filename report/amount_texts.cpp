#include "report/amount_texts.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "platform/extended_bits.h"

namespace quorvel {

namespace {

// Many thousand distinct amounts in a log of a million calls fit with room to spare.
constexpr int kPlaceBits = 12;
constexpr std::size_t kWays = 8;

std::size_t Place(const ExtendedFields& fields) {
    // Multiplicative hashing: the product's top bits depend on all of the key's.
    constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15;
    const std::uint64_t key = fields.significand ^ (std::uint64_t{fields.signAndExponent} << 48) ^
                              (fields.significand >> 24);
    return static_cast<std::size_t>((key * kGolden) >> (64 - kPlaceBits));
}

}  // namespace

AmountTexts::AmountTexts(std::function<std::string(long double)> make) : make_(std::move(make)) {}

const std::string& AmountTexts::Of(long double amount) {
    // Made on the first use, on the thread that writes the report's records: its megabytes of
    // pages would hold up the start of the scan.
    if (keys_.empty()) [[unlikely]] {
        keys_.resize(kWays << kPlaceBits);
        texts_.resize(kWays << kPlaceBits);
    }
    const ExtendedFields fields = FieldsOf(amount);
    const std::size_t first = Place(fields) * kWays;
    for (std::size_t way = first; way < first + kWays; ++way) {
        const Key& key = keys_[way];
        if (key.made && key.significand == fields.significand &&
            key.signAndExponent == fields.signAndExponent) {
            return texts_[way];
        }
    }
    const auto keys = keys_.begin() + static_cast<std::ptrdiff_t>(first);
    const auto texts = texts_.begin() + static_cast<std::ptrdiff_t>(first);
    std::rotate(keys, keys + (kWays - 1), keys + kWays);
    std::rotate(texts, texts + (kWays - 1), texts + kWays);
    *keys = {fields.significand, fields.signAndExponent, true};
    *texts = make_(amount);
    return *texts;
}

}  // namespace quorvel
